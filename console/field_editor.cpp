// The field editor: a field of fixed length shown on the screen and edited in change
// (overwrite) or insert mode, with the calculator and the exit line reachable from its
// first position, the look-up label, the mode indicator, the upper-case option and the
// cut-on-return option; it tells the caller how the field was left. Escape goes back as
// tab at the first position does; Home and End move to the ends, Insert is F9.
#include <algorithm>
#include <cstring>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"

namespace console {
namespace {

namespace station = console::station;

// Eighty characters and their terminator, so index 80 is the last one in use.
constexpr int kTextSize = 81;
constexpr int kLongestField = kTextSize - 1;
constexpr int16_t kLookUpColumnOffset = 80;
constexpr uint8_t kUpperCaseFlag = 0x40;
constexpr uint8_t kFieldHighlight = 0x08;
constexpr uint8_t kLabelFlags = 4;
constexpr int16_t kLabelRow = 21;
constexpr int16_t kLookUpLabelColumn = 17;
constexpr int16_t kModeColumn = 72;
constexpr int16_t kModeColumnFromWindowEdge = 7;
constexpr int16_t kMessageRow = 23;

// Keys of 80h and above arrive sign-extended as negative numbers, so the lower bound drops them
// along with the control codes.
bool is_printable(int16_t key) {
  return key >= ' ' && key <= '~';
}

// An empty text counts as blank; the calculator path relies on this when the hook leaves the
// zeroed result alone.
bool all_blank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ') return false;
  return true;
}

// Editing works on text_, a private copy; the caller's buffer changes only in copy_to_buffer, on
// the way out. Between keys 0 <= cursor_ <= text_length_ <= length_ holds and text_[text_length_]
// is the terminator; the editing methods move bytes on the strength of that.
class FieldEditor {
 public:
  // Signs and sizes of the arguments carry options: row -5 is row 5 with cut-on-return, column 90
  // is column 10 with look-up, length -6 is an empty start in six positions, and length 100
  // becomes 80. column_ is computed from look_up_, so look_up_ must stay declared before it.
  FieldEditor(int16_t row, int16_t column, uint8_t flags, int16_t length, char* buffer)
      : cut_on_return_(row < 0),
        row_(static_cast<int16_t>(row < 0 ? -row : row)),
        look_up_(column >= kLookUpColumnOffset),
        column_(static_cast<int16_t>(look_up_ ? column - kLookUpColumnOffset : column)),
        flags_(flags),
        field_flags_(static_cast<uint8_t>(flags | kFieldHighlight)),
        upper_case_((flags & kUpperCaseFlag) != 0),
        no_field_(length == 0),
        starts_empty_(length < 0),
        length_(std::min<int>(length < 0 ? -length : length, kLongestField)),
        buffer_(buffer),
        fill_(static_cast<char>(console::station_byte(station::kFieldFill))) {}

  int16_t run() {
    if (look_up_) print_at(kLabelRow, kLookUpLabelColumn, kLabelFlags, "F6=Look-Up");
    if (!no_field_) show_mode();
    load_starting_text();
    for (;;) {
      // Behind the last character of a full field the cursor is shown on the last position: length
      // 6 and cursor 6 give column_ + 5.
      move_to(row_, static_cast<int16_t>(column_ + std::min(cursor_, std::max(length_ - 1, 0))));
      // Change mode sends typed characters through put_char, which takes no flags, so the field's
      // attributes must be in force before each key.
      if (!no_field_) set_attributes_if_changed(field_flags_);
      int16_t key = translated_key();
      // Without a field the first key goes to the caller as it is, F1 and escape included.
      if (no_field_) return key;
      if (key == kKeyF1 || (key == kKeyF6 && look_up_)) return leave_for_function_key(key);
      // Tested before the going-back flag, so leaving without a value wins when both are set.
      if (key == kKeyEscape && escape_leaves_field() != 0) return leave_without_value();
      // The tab code is passed because leave_backwards copies the text out for cursor up alone.
      if (key == kKeyEscape && escape_goes_back() != 0) return leave_backwards(kKeyTab);
      if (int16_t result; handle(key, result)) return result;
    }
  }

 private:
  // True when the key left the field, with the result code.
  bool handle(int16_t key, int16_t& result) {
    switch (key) {
      case kKeyCalculator:
        if (cursor_ == 0 && calculator_active() == 0) run_calculator_into_field();
        return false;
      case kKeyTab:
        if (cursor_ != 0) return false;
        result = leave_backwards(key);
        return true;
      case kKeyUp:
        result = leave_backwards(key);
        return true;
      case kKeyReturn:
        // In change mode return keeps what is left of the cursor: AB typed over ABCD gives AB,
        // while at position 0 the whole text stands. With the cut option the cut is made in both
        // modes and at position 0 too, which empties the text.
        if ((!insert_mode_ && cursor_ > 0) || cut_on_return_) cut_at_cursor();
        result = leave_forwards(key);
        return true;
      case kKeyDown:
        result = leave_forwards(key);
        return true;
      case kKeyExitLine:
        if (cursor_ == 0) run_exit_line(1);
        return false;
      case kKeyLeft:
        if (cursor_ > 0) --cursor_;
        return false;
      case kKeyRight:
        if (cursor_ < text_length_ && cursor_ < length_) ++cursor_;
        return false;
      case kKeyF7:
        clear_to_end();
        return false;
      case kKeyF8:
        load_starting_text();
        return false;
      case kKeyHome:
        cursor_ = 0;
        return false;
      case kKeyEnd:
        cursor_ = std::min(text_length_, length_);
        return false;
      case kKeyF9:
      case kKeyInsert:
        insert_mode_ = !insert_mode_;
        show_mode();
        return false;
      case kKeyBackspace:
        delete_left();
        return false;
      case kKeyDelete:
        delete_at_cursor();
        return false;
      default:
        if (is_printable(key)) type(static_cast<char>(key));
        return false;
    }
  }

  void show_mode() {
    bool in_window = current_window_number() != 0;
    print_at(in_window ? window_last_row() : kLabelRow,
             in_window ? static_cast<int16_t>(window_last_column() - kModeColumnFromWindowEdge) : kModeColumn,
             kLabelFlags, insert_mode_ ? "Ins" : "Chg");
  }

  // The text from `from` to its end in the field's flags, and `trailing_fill` fill
  // characters after it.
  void redraw_from(int from, int trailing_fill) {
    print_at(row_, static_cast<int16_t>(column_ + from), field_flags_, "%.*s",
             {text_length_ - from, text_ + from});
    show_fill(text_length_, trailing_fill);
  }

  // The fill takes the highlight flag alone, not the caller's flags. A count of 0, as for a full
  // field, prints nothing.
  void show_fill(int from, int count) {
    if (count > 0)
      print_at(row_, static_cast<int16_t>(column_ + from), kFieldHighlight, "%*r", {count, fill_});
  }

  void show_text_and_fill() { redraw_from(0, length_ - text_length_); }

  // strncpy adds no terminator when the buffer holds length_ characters or more; the zeroed array
  // supplies it. F8 restores through here as well, which works because the buffer is not written
  // during editing.
  void load_starting_text() {
    std::memset(text_, 0, sizeof text_);
    if (!starts_empty_ && buffer_ != nullptr) std::strncpy(text_, buffer_, static_cast<size_t>(length_));
    text_length_ = static_cast<int>(std::strlen(text_));
    cursor_ = 0;
    if (!no_field_) show_text_and_fill();
  }

  void cut_at_cursor() {
    text_length_ = std::min(text_length_, cursor_);
    text_[text_length_] = '\0';
  }

  bool begins_with_command() const { return text_[0] == ';' || text_[0] == '@'; }

  // With a window open row 23 may belong to its box, so only the flag is cleared there.
  void clear_message_line() {
    if (message_line_flag() == 0) return;
    if (current_window_number() == 0) {
      set_attributes(0);
      clear_line(kMessageRow);
    }
    message_line_flag() = 0;
  }

  void erase_look_up_label() {
    if (look_up_) {
      print_at(kLabelRow, kLookUpLabelColumn, kLabelFlags, "%10r",
               {static_cast<char>(console::station_byte(station::kHorizontalLine))});
    }
  }

  // Padding with blanks to the field length overwrites the fill characters left behind the text.
  void show_in_callers_flags(const char* text) {
    print_at(row_, column_, flags_, "%-*.*s", {length_, length_, text});
  }

  // Writes the text and its terminator and leaves later bytes alone; the caller's buffer needs
  // room for the field length plus one.
  void copy_to_buffer() {
    if (buffer_ != nullptr) std::memcpy(buffer_, text_, static_cast<size_t>(text_length_) + 1);
  }

  // The copy must come before the display, which reads the buffer: after cursor up it shows the
  // edited text, after tab or escape the old one.
  int16_t leave_backwards(int16_t key) {
    clear_message_line();
    if (key == kKeyUp && !begins_with_command()) copy_to_buffer();
    erase_look_up_label();
    show_in_callers_flags(buffer_ != nullptr ? buffer_ : "");
    return kBack;
  }

  // A command is cut at the cursor in either mode, so @ inserted before ABCD leaves just @. The
  // comparison follows the cut; an equal text is not copied, and then only return reports 0.
  int16_t leave_forwards(int16_t key) {
    clear_message_line();
    if (begins_with_command()) cut_at_cursor();
    erase_look_up_label();
    show_in_callers_flags(text_);
    if (buffer_ != nullptr && std::strncmp(text_, buffer_, static_cast<size_t>(length_)) != 0) {
      copy_to_buffer();
      return 0;
    }
    return key == kKeyReturn ? 0 : kFieldUnchanged;
  }

  int16_t leave_without_value() {
    clear_message_line();
    erase_look_up_label();
    show_in_callers_flags(buffer_ != nullptr ? buffer_ : "");
    return kKeyEscape;
  }

  // With look-up the whole text is handed over, uncut, for F1 as well as F6; without it the buffer
  // stays as it was.
  int16_t leave_for_function_key(int16_t key) {
    if (look_up_) {
      erase_look_up_label();
      copy_to_buffer();
    }
    return key;
  }

  // The flag is up during the call so that a field edited inside the calculator cannot start
  // another. A result longer than the field is cut: 1234.5000 in six positions gives 1234.5. The
  // cursor ends behind the result, so return in change mode keeps all of it.
  void run_calculator_into_field() {
    char result[kTextSize] = {};
    calculator_active() = 1;
    run_calculator(result, static_cast<int16_t>(length_));
    calculator_active() = 0;
    result[length_] = '\0';
    if (all_blank(result)) return;
    std::memset(text_, 0, sizeof text_);
    std::memcpy(text_, result, std::strlen(result));
    text_length_ = static_cast<int>(std::strlen(text_));
    show_text_and_fill();
    cursor_ = text_length_;
  }

  // The length stays: ABCD cleared from position 1 becomes A and three blanks, though the screen
  // shows fill. A following return in change mode cuts it to A.
  void clear_to_end() {
    for (int at = cursor_; at < text_length_; ++at) text_[at] = ' ';
    show_fill(cursor_, length_ - cursor_);
  }

  // ABCD with the cursor at 2 becomes ACDD by the move, then ACD by the new terminator, and is
  // redrawn from 1. At the end of the text one fill character over the removed one is enough.
  void delete_left() {
    if (cursor_ == 0) return;
    if (cursor_ == text_length_) {
      show_fill(cursor_ - 1, 1);
    } else {
      std::memmove(text_ + cursor_ - 1, text_ + cursor_, static_cast<size_t>(text_length_ - cursor_));
    }
    text_[--text_length_] = '\0';
    if (--cursor_ < text_length_) redraw_from(cursor_, 1);
  }

  void delete_at_cursor() {
    if (cursor_ >= text_length_) return;
    std::memmove(text_ + cursor_, text_ + cursor_ + 1, static_cast<size_t>(text_length_ - cursor_ - 1));
    text_[--text_length_] = '\0';
    redraw_from(cursor_, 1);
  }

  // A full field still takes characters in change mode while the cursor is inside it; insert mode
  // needs a free position. Otherwise the bell sounds and the text stays.
  void type(char character) {
    bool room = text_length_ < length_;
    if (!(room || (!insert_mode_ && cursor_ < length_))) {
      put_char('\a');
      flush_output();
      return;
    }
    if (upper_case_ && character >= 'a' && character <= 'z')
      character = static_cast<char>(character - 'a' + 'A');
    if (insert_mode_) {
      // The move leaves out the terminator, which is written again at the new length.
      std::memmove(text_ + cursor_ + 1, text_ + cursor_, static_cast<size_t>(text_length_ - cursor_));
      text_[cursor_] = character;
      text_[++text_length_] = '\0';
      redraw_from(cursor_, 0);
    } else {
      text_[cursor_] = character;
      put_char(static_cast<uint8_t>(character));
      flush_output();
      if (cursor_ + 1 > text_length_) {
        text_length_ = cursor_ + 1;
        text_[text_length_] = '\0';
      }
    }
    ++cursor_;
  }

  const bool cut_on_return_;
  const int16_t row_;
  const bool look_up_;
  const int16_t column_;
  const uint8_t flags_;
  const uint8_t field_flags_;
  const bool upper_case_;
  const bool no_field_;
  const bool starts_empty_;
  const int length_;
  char* const buffer_;
  const char fill_;
  char text_[kTextSize] = {};
  int text_length_ = 0;
  int cursor_ = 0;
  bool insert_mode_ = false;
};

}  // namespace

// The editor lives for one call, so each field starts in change mode at position 0.
int16_t edit_field(int16_t row, int16_t column, uint8_t flags, int16_t length, char* buffer) {
  return FieldEditor(row, column, flags, length, buffer).run();
}

}  // namespace console
