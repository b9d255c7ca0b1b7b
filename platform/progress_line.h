// A progress line for the tools: while long work runs, one line on standard error says
// how far it is, rewritten in place. It appears only when standard error is a terminal
// and only once the work has taken more than a second (ZPAY_PROGRESS_AFTER_MS sets
// another time), and it is erased when the work is done, so that short runs and
// redirected output stay as they were.
#pragma once

#include <chrono>
#include <string>

namespace platform {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // How far the work is ("ZPAY0105.DAT, 5 of 17"); shown when the line is due.
  void update(const std::string& text);
  // Erases the line if it was shown.
  void finish();
  bool shown() const { return shown_; }

 private:
  bool terminal_ = false;
  std::chrono::milliseconds quiet_;
  bool shown_ = false;
  size_t width_ = 0;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace platform
