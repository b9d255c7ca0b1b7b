// The calculator (see calculator.h): its window and keypad, the registers X (display
// and entry), Y (accumulator), L (right operand of a repeated "="), M (memory), the
// pending operator, the key entry that collects keys until an action key, and the
// actions. The tape ring is calculator_tape; the number texts calculator_number.
#include "dialogs/calculator.h"

#include <cmath>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/calculator_number.h"
#include "dialogs/calculator_tape.h"
#include "dialogs/help.h"
#include "dialogs/screen_frame.h"
#include "runtime/system_record.h"
#include "values/decimal_reader.h"
#include "values/round_decimal.h"

namespace dialogs {
namespace {

// The window.
constexpr int16_t kTop = 4;
constexpr int16_t kLeft = 12;
constexpr int16_t kLastRow = 14;
constexpr int16_t kLastColumn = 54;
constexpr uint8_t kBoxFlags = 16;
constexpr uint8_t kFaceFlags = 32;
constexpr uint8_t kTitleFlags = 4;
constexpr uint8_t kErrorFlags = 2;
constexpr uint8_t kKeyFlags = 1;
constexpr int16_t kFirstFaceRow = 1;
constexpr int16_t kLastFaceRow = 13;
constexpr int16_t kKeypadSeparatorColumn = 26;

// The display of X (and Y) and of M.
constexpr int16_t kDisplayRow = 3;
constexpr int16_t kMemoryRow = 1;
constexpr int16_t kValueColumn = 7;
constexpr int16_t kErrorColumn = 2;
constexpr int16_t kStartCursorColumn = 25;

// Plain codes that stand for logical keys when the station defines none.
constexpr int16_t kBackspace = 8;
constexpr int16_t kEscape = 27;
constexpr int16_t kRubout = 127;

// Tape line keys beyond the keypad: an empty line, and the empty label of a result.
constexpr int16_t kTapeEmptyLine = 255;
constexpr int16_t kTapeResult = 0;

struct KeypadKey {
  int16_t row;
  int16_t column;
  const char* label;
  char code;
};

// The keypad, drawn at these positions; the record of row -1 ends it, and its empty
// label is the label of a result line on the tape.
constexpr KeypadKey kKeypad[] = {
    {5, 2, "MC", 'Z'},  {5, 8, "7", '7'},  {5, 13, "8", '8'},  {5, 18, "9", '9'},  {5, 23, "*", '*'},
    {7, 2, "MR", 'Y'},  {7, 8, "4", '4'},  {7, 13, "5", '5'},  {7, 18, "6", '6'},  {7, 23, "/", '/'},
    {9, 2, "M-", 'X'},  {9, 8, "1", '1'},  {9, 13, "2", '2'},  {9, 18, "3", '3'},  {9, 23, "-", '-'},
    {11, 2, "M+", 'W'}, {11, 8, "0", '0'}, {11, 13, ".", '.'}, {11, 18, "=", '='}, {11, 23, "+", '+'},
    {13, 3, "S", 'S'},  {13, 7, "Q", 'Q'}, {13, 11, "C", 'C'}, {13, 15, "N", 'N'}, {13, 19, "T", 'T'},
    {13, 23, "%", '%'}, {-1, 0, "", '\0'},
};

const char* label_of(int16_t code) {
  const KeypadKey* key = kKeypad;
  while (key->row != -1 && key->code != code) ++key;
  return key->label;
}

bool is_operator(int16_t key) {
  return key == '+' || key == '-' || key == '*' || key == '/';
}

// What ends the calculator, besides the action codes.
constexpr int16_t kQuit = -1;

constexpr uint8_t kFourDecimals = 4;
void round_four(double& value) {
  values::round_decimal(&value, kFourDecimals, 'N');
}

void beep() {
  console::put_char(7);
}

class Calculator {
 public:
  int16_t run(char* result, int16_t length);

 private:
  void draw_face();
  int16_t key_entry();
  void act(int16_t code);
  void apply_pending(int16_t next_operator);
  double pending_result() const;
  void equals();

  void start_entry();
  void enter_digit(int digit);
  void rub_out();

  void show_value(double value);
  void show_memory();
  void clear_errors();
  void tape_line(double value, int16_t key);

  double x_ = 0, y_ = 0, l_ = 0, m_ = 0;
  int16_t pending_ = 0;
  int16_t previous_key_ = 0;
  int16_t key_before_action_ = 0;
  int16_t key_before_memory_ = 0;
  int16_t decimals_ = 0;
  bool entering_ = false;
  bool repeat_ = false;
  bool memory_prefix_ = false;
  bool display_error_ = false;
  bool memory_error_ = false;
  int16_t cursor_column_ = kStartCursorColumn;
  CalculatorTape tape_;
};

void Calculator::draw_face() {
  const char vertical = frame_vertical_line();
  const char horizontal = frame_horizontal_line();
  for (int16_t row = kFirstFaceRow; row <= kLastFaceRow; ++row) {
    console::print_at(row, 1, kFaceFlags, "%48r%c%4r", {' ', vertical, ' '});
  }
  console::print_at(0, 18, kTitleFlags, "Calculator-%s", {runtime::system_record().framework_version});
  tape_.open();
  for (int16_t row = kFirstFaceRow; row <= kLastFaceRow; ++row) {
    console::print_at(row, kKeypadSeparatorColumn, kBoxFlags, "%c", {vertical});
  }
  console::print_at(2, 1, kBoxFlags, "%25r", {horizontal});
  console::print_at(4, 1, kBoxFlags, "%25r", {horizontal});
  console::print_at(kMemoryRow, 1, kFaceFlags, "Memory");
  for (const KeypadKey* key = kKeypad; key->row != -1; ++key) {
    console::print_at(key->row, key->column, kFaceFlags, "%s", {key->label});
  }
  console::print_at(kLastRow, 5, kTitleFlags, "F1=Help");
}

int16_t Calculator::run(char* result, int16_t length) {
  if (console::open_window(kTop, kLeft, kLastRow, kLastColumn, kBoxFlags) != 0) return -1;
  draw_face();
  show_memory();
  cursor_column_ = kStartCursorColumn;
  for (;;) {
    int16_t code = key_entry();
    if (code == kQuit) break;
    if (code == 'S') {
      if (result != nullptr && length >= 0) {
        char text[40];
        console::format_text(text, sizeof text, "%.4lf", {x_});
        std::strncpy(result, text, static_cast<size_t>(length));
        result[length] = '\0';
      }
      break;
    }
    act(code);
  }
  console::close_window();
  tape_.close();
  return 0;
}

// Collects keys until one that ends the call, and returns its code.
int16_t Calculator::key_entry() {
  decimals_ = 0;
  entering_ = false;
  for (;;) {
    char no_field[2] = "";
    int16_t key = console::edit_field(kDisplayRow, cursor_column_, kKeyFlags, 0, no_field);
    if (key == console::kKeyF1) {
      help(0, 0, 'C', 0);
      continue;
    }
    if (key == console::kKeyUp || key == console::kKeyDown) {
      if (!(key == console::kKeyUp ? tape_.scroll_up() : tape_.scroll_down())) beep();
      continue;
    }
    clear_errors();
    if (is_operator(previous_key_) && is_operator(key)) {
      tape_line(x_, static_cast<int16_t>(-key));
      pending_ = key;
      previous_key_ = key;
      continue;
    }
    if (key == console::kKeyReturn) key = '=';
    if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 'a' + 'A');

    int16_t ends_with = 0;
    if (memory_prefix_) {
      memory_prefix_ = false;
      if (key == '+' || key == '-') {
        const double value = is_operator(key_before_memory_) ? y_ : x_;
        m_ = key == '+' ? m_ + value : m_ - value;
        key = key == '+' ? int16_t{'W'} : int16_t{'X'};
        tape_line(value, key);
        show_memory();
      } else if (key == 'C') {
        ends_with = 'Z';
      } else if (key == 'R') {
        ends_with = 'Y';
      } else {
        beep();
      }
    } else if (key == 'N') {
      x_ = -x_;
      show_value(x_);
    } else if (key == 'M') {
      memory_prefix_ = true;
      key_before_memory_ = previous_key_;
    } else if (key == kEscape || key == console::kKeyEscape || key == 'Q') {
      ends_with = kQuit;
    } else if (key == 'S' || key == 'T' || key == 'C' || key == '=') {
      ends_with = key;
    } else if (is_operator(key)) {
      tape_line(x_, key);
      ends_with = key;
    } else if (key == '%') {
      tape_line(x_, '%');
      x_ *= 0.01;
      round_four(x_);
      x_ *= y_;
      round_four(x_);
      show_value(x_);
    } else if (key == '.') {
      start_entry();
      if (decimals_ != 0) {
        beep();
      } else {
        decimals_ = 1;
        show_value(x_);
      }
    } else if (key == kBackspace || key == kRubout || key == console::kKeyBackspace ||
               key == console::kKeyDelete || key == console::kKeyLeft) {
      rub_out();
    } else if (key == console::kKeyRight) {
      // nothing to do
    } else if (key >= '0' && key <= '9') {
      start_entry();
      enter_digit(key - '0');
    } else {
      beep();
    }
    if (ends_with != 0) {
      key_before_action_ = previous_key_;
      previous_key_ = key;
      decimals_ = 0;
      return ends_with;
    }
    previous_key_ = key;
  }
}

void Calculator::start_entry() {
  if (entering_) return;
  entering_ = true;
  x_ = 0;
}

// A digit goes into the next decimal place while decimals are typed, else it becomes
// the new units digit, as long as the value stays within the entry limits.
void Calculator::enter_digit(int digit) {
  if (decimals_ >= kFourDecimals + 1) {
    beep();
    return;
  }
  if (decimals_ > 0) {
    char text[40];
    console::format_text(text, sizeof text, "%.4lf", {x_});
    char* point = std::strchr(text, '.');
    if (point != nullptr) {
      point[decimals_] = static_cast<char>('0' + digit);
      x_ = values::read_decimal(text);
    }
    ++decimals_;
  } else if (calculator_digit_fits(x_)) {
    x_ = x_ < 0 || std::signbit(x_) ? x_ * 10 - digit : x_ * 10 + digit;
  }
  show_value(x_);
}

// Backspace, delete and cursor left: the last decimal typed becomes 0, or the integer
// part loses its units digit.
void Calculator::rub_out() {
  char text[40];
  console::format_text(text, sizeof text, "%.4lf", {x_});
  char* point = std::strchr(text, '.');
  if (point == nullptr) return;
  if (decimals_ > 1) {
    --decimals_;
    point[decimals_] = '0';
  } else {
    decimals_ = 0;
    if (point > text && point[-1] >= '0' && point[-1] <= '9') {
      std::memmove(point - 1, point, std::strlen(point) + 1);
    }
  }
  x_ = values::read_decimal(text);
  show_value(x_);
}

double Calculator::pending_result() const {
  switch (pending_) {
    case '*':
      return x_ * y_;
    case '+':
      return x_ + y_;
    case '-':
      return y_ - x_;
    case '/':
      return x_ == 0 ? kCalculatorDivisionByZero : y_ / x_;
    default:
      return x_;
  }
}

// An operator key: the pending operation is done and the new operator waits.
void Calculator::apply_pending(int16_t next_operator) {
  if (repeat_) {
    pending_ = next_operator;
    repeat_ = false;
    y_ = x_;
  } else if (pending_ == '/' && x_ == 0) {
    // Shown as the error when Y is next displayed; the old operator stays pending.
    y_ = kCalculatorDivisionByZero;
    return;
  } else {
    y_ = pending_result();
    round_four(y_);
    pending_ = next_operator;
  }
  show_value(y_);
}

void Calculator::equals() {
  if (is_operator(key_before_action_)) x_ = 0;
  if (repeat_) {
    tape_line(y_, pending_);
    x_ = l_;
  }
  if (pending_ == 0) {
    y_ = x_;
    tape_line(x_, '=');
    show_value(y_);
    return;
  }
  y_ = pending_result();
  tape_line(x_, '=');
  round_four(y_);
  tape_line(y_, kTapeResult);
  tape_line(0, kTapeEmptyLine);
  repeat_ = true;
  l_ = x_;
  x_ = y_;
  show_value(x_);
}

void Calculator::act(int16_t code) {
  const char vertical = frame_vertical_line();
  switch (code) {
    case '+':
    case '-':
    case '*':
    case '/':
      apply_pending(code);
      break;
    case '=':
      equals();
      break;
    case 'C':
      x_ = y_ = 0;
      repeat_ = false;
      pending_ = 0;
      tape_line(0, 'C');
      show_value(y_);
      break;
    case 'T':
      tape_.clear();
      for (int16_t row = kFirstFaceRow; row <= kLastFaceRow; ++row) {
        console::print_at(row, 28, kFaceFlags, "%21r%c%4r", {' ', vertical, ' '});
      }
      break;
    case 'Y':
      x_ = m_;
      tape_line(x_, 'Y');
      show_value(x_);
      break;
    case 'Z':
      x_ = m_;
      m_ = 0;
      tape_line(x_, 'Z');
      show_value(x_);
      show_memory();
      break;
    default:
      show_value(y_);
      break;
  }
}

// The display row shows X, or Y after an operation; a value out of range is the error.
void Calculator::show_value(double value) {
  if (!calculator_in_range(value)) {
    console::print_at(kDisplayRow, kErrorColumn, kErrorFlags, "\aError");
    display_error_ = true;
    pending_ = 0;
    x_ = y_ = 0;
    return;
  }
  char text[kCalculatorTextSize];
  calculator_text(value, text);
  console::print_at(kDisplayRow, kValueColumn, kFaceFlags, "%s", {text});
  if (decimals_ > 0) {
    cursor_column_ = static_cast<int16_t>(19 + decimals_);
  } else if (value == 0) {
    cursor_column_ = 18;
  } else {
    cursor_column_ = static_cast<int16_t>(6 + std::strspn(text, " "));
  }
}

void Calculator::show_memory() {
  if (!calculator_in_range(m_)) {
    console::print_at(kMemoryRow, 1, kErrorFlags, " \aError");
    memory_error_ = true;
    m_ = 0;
    return;
  }
  char text[kCalculatorTextSize];
  calculator_text(m_, text);
  console::print_at(kMemoryRow, kValueColumn, kFaceFlags, "%s", {text});
}

void Calculator::clear_errors() {
  if (display_error_) {
    console::print_at(kDisplayRow, kErrorColumn, kFaceFlags, "%5r", {' '});
    display_error_ = false;
  }
  if (memory_error_) {
    console::print_at(kMemoryRow, 1, kFaceFlags, "Memory");
    memory_error_ = false;
    m_ = 0;
    show_memory();
  }
}

// The tape's 21 columns hold a value, two blanks and a label of two characters (M+, MR):
// the value takes the display text without its first column, which is always blank
// (the widest value, -999,999,999.9999, has 17 characters).
constexpr size_t kTapeValueLength = kCalculatorTextLength - 1;

void Calculator::tape_line(double value, int16_t key) {
  char line[CalculatorTape::kLineSize + 8];
  if (key < 0) {
    console::format_text(line, sizeof line, "%*r%c",
                         {static_cast<int>(kTapeValueLength + 2), ' ', static_cast<char>(-key)});
  } else if (key == kTapeEmptyLine) {
    line[0] = '\0';
  } else if (!calculator_in_range(value)) {
    console::format_text(line, sizeof line, "Overflow Error");
  } else {
    char text[kCalculatorTextSize];
    calculator_text(value, text);
    console::format_text(line, sizeof line, "%s  %s",
                         {text + kCalculatorTextLength - kTapeValueLength, label_of(key)});
  }
  tape_.add(line);
}

}  // namespace

int16_t calculator(char* result, int16_t length) {
  Calculator machine;
  return machine.run(result, length);
}

}  // namespace dialogs
