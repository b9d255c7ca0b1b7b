// The tools' progress line (see progress_line.h).
#include "platform/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr size_t kWidest = 79;

}  // namespace

ProgressLine::ProgressLine() : terminal_(::isatty(STDERR_FILENO) != 0), started_(std::chrono::steady_clock::now()) {}

void ProgressLine::update(const std::string& text) {
  if (!terminal_ || std::chrono::steady_clock::now() - started_ < kQuietTime) return;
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
