// The calculator's tape ring and its rows (see calculator_tape.h).
#include "dialogs/calculator_tape.h"

#include <cstring>

#include "console/screen_output.h"
#include "dialogs/screen_frame.h"

namespace dialogs {
namespace {

// Tape rows of the calculator window: text, the vertical line, the line number.
constexpr int16_t kFirstRow = 1;
constexpr int16_t kColumn = 28;
constexpr uint8_t kTapeFlags = 32;

}  // namespace

int16_t CalculatorTape::open() {
  // Giving back lines still held first lets open() be called again without losing their blocks; it
  // also starts the fill below at slot 0.
  close();
  while (line_count_ < kMostLines) {
    runtime::FarPtr line = runtime::arena_alloc(kLineSize);
    // The first refusal ends the loop and the ring keeps what it got, since every index is taken
    // modulo line_count_ and not kMostLines.
    if (line == runtime::kNullFar) break;
    std::memset(runtime::arena_data(line), 0, kLineSize);
    lines_[line_count_++] = line;
  }
  counter_ = first_held_ = first_shown_ = 0;
  return line_count_;
}

void CalculatorTape::close() {
  while (line_count_ > 0) {
    --line_count_;
    runtime::arena_free(lines_[line_count_]);
    lines_[line_count_] = runtime::kNullFar;
  }
  counter_ = first_held_ = first_shown_ = 0;
}

char* CalculatorTape::text_of(int16_t number) const {
  return reinterpret_cast<char*>(runtime::arena_data(lines_[number % line_count_]));
}

const char* CalculatorTape::line(int16_t number) const {
  if (line_count_ == 0 || number < first_held_ || number >= counter_) return nullptr;
  return text_of(number);
}

void CalculatorTape::add(const char* text) {
  if (line_count_ == 0) return;
  const int16_t number = counter_;
  char* stored = text_of(number);
  // Zeroing all 26 bytes and copying at most 25 leaves a terminator even when the text is cut.
  std::memset(stored, 0, kLineSize);
  std::strncpy(stored, text, kLineSize - 1);
  if (number < first_shown_ || number >= first_shown_ + kRowsShown) {
    first_shown_ = static_cast<int16_t>(number >= kRowsShown - 1 ? number - (kRowsShown - 1) : 0);
  }
  ++counter_;
  if (counter_ > line_count_) first_held_ = static_cast<int16_t>(counter_ - line_count_);
  // Matters for a ring shorter than the 13 rows, where the view could otherwise start at an
  // overwritten line.
  if (first_shown_ < first_held_) first_shown_ = first_held_;
  show();
  // Runs after show(), so the last line is still drawn before the ring is emptied; clear() itself
  // draws nothing.
  if (counter_ >= kCounterLimit) clear();
}

void CalculatorTape::clear() {
  for (int16_t i = 0; i < line_count_; ++i) std::memset(runtime::arena_data(lines_[i]), 0, kLineSize);
  counter_ = first_held_ = first_shown_ = 0;
}

bool CalculatorTape::scroll_up() {
  if (first_shown_ <= first_held_) return false;
  --first_shown_;
  show();
  return true;
}

bool CalculatorTape::scroll_down() {
  if (first_shown_ + kRowsShown >= counter_) return false;
  ++first_shown_;
  show();
  return true;
}

void CalculatorTape::show() const {
  const char vertical = frame_vertical_line();
  for (int16_t row = 0; row < kRowsShown; ++row) {
    const int16_t number = static_cast<int16_t>(first_shown_ + row);
    const char* text = line(number);
    // Skipped rows are not blanked: what the screen already has there stays.
    if (text == nullptr) continue;
    console::print_at(static_cast<int16_t>(kFirstRow + row), kColumn, kTapeFlags, "%-21.21s%c%4d",
                      {text, vertical, number + 1});
  }
}

}  // namespace dialogs
