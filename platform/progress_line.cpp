// The tools' progress line (see progress_line.h).
#include "platform/progress_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr size_t kWidest = 79;

// How long work runs before its line appears: a second, unless ZPAY_PROGRESS_AFTER_MS
// says otherwise (tests show the line of short work with 0).
std::chrono::milliseconds quiet_time() {
  const char* setting = std::getenv("ZPAY_PROGRESS_AFTER_MS");
  if (setting == nullptr || *setting == '\0') return std::chrono::seconds(1);
  char* end = nullptr;
  const long milliseconds = std::strtol(setting, &end, 10);
  return *end == '\0' && milliseconds >= 0 ? std::chrono::milliseconds(milliseconds)
                                           : std::chrono::seconds(1);
}

}  // namespace

ProgressLine::ProgressLine()
    : terminal_(::isatty(STDERR_FILENO) != 0),
      quiet_(quiet_time()),
      started_(std::chrono::steady_clock::now()) {}

void ProgressLine::update(const std::string& text) {
  if (!terminal_ || std::chrono::steady_clock::now() - started_ < quiet_) return;
  std::string line = text.substr(0, kWidest);
  const size_t shown_width = line.size();
  if (line.size() < width_) line.append(width_ - line.size(), ' ');
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  width_ = shown_width;
  shown_ = true;
}

void ProgressLine::finish() {
  if (!shown_) return;
  std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
  std::fflush(stderr);
  shown_ = false;
  width_ = 0;
}

}  // namespace platform
