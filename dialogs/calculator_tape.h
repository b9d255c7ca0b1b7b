// The calculator's paper tape: a ring of up to 130 lines of 26 bytes taken from the
// arena when the calculator opens (fewer when the arena runs short), the running line
// counter, the first line still held and the first line shown, and the 13 tape rows
// of the calculator window.
#pragma once

#include <cstdint>

#include "runtime/arena.h"

namespace dialogs {

class CalculatorTape {
 public:
  static constexpr int16_t kMostLines = 130;
  static constexpr uint16_t kLineSize = 26;
  static constexpr int16_t kRowsShown = 13;
  // The counter never reaches this: the ring is emptied and counting starts again.
  static constexpr int16_t kCounterLimit = 32766;

  // Takes the lines from the arena, emptied; returns how many it got.
  int16_t open();
  // Gives the lines back to the arena.
  void close();

  // Writes the next line (cut to 25 characters), scrolls it into view and shows the
  // tape rows. Without any line (the arena was exhausted) nothing is kept or shown.
  void add(const char* text);
  // Empties every line and starts the counters again.
  void clear();
  // One line back or forward within the held lines; false at either end.
  bool scroll_up();
  bool scroll_down();
  // Shows the 13 tape rows from the first line shown.
  void show() const;

  int16_t lines_held() const { return line_count_; }
  int16_t counter() const { return counter_; }
  int16_t first_held() const { return first_held_; }
  int16_t first_shown() const { return first_shown_; }
  // Line `number` (0-based, as counted): its text, or nullptr when it is not held.
  const char* line(int16_t number) const;

 private:
  char* text_of(int16_t number) const;

  runtime::FarPtr lines_[kMostLines] = {};
  int16_t line_count_ = 0;
  int16_t counter_ = 0;
  int16_t first_held_ = 0;
  int16_t first_shown_ = 0;
};

}  // namespace dialogs
