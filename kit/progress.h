// How far the kit's long steps are: laying out a company's data files and writing its
// records (a demo of 100,000 employees takes many seconds). The steps tell a sink,
// which the command installs (a progress line on a terminal); without one they tell
// nobody.
#pragma once

#include <functional>
#include <string>

namespace kit {

using ProgressSink = std::function<void(const std::string& how_far)>;

// Installs the sink (nullptr: none) for as long as the guard lives.
class ProgressReporting {
 public:
  explicit ProgressReporting(ProgressSink sink);
  ~ProgressReporting();
  ProgressReporting(const ProgressReporting&) = delete;
  ProgressReporting& operator=(const ProgressReporting&) = delete;
};

// Tells the sink, if there is one.
void report_progress(const std::string& how_far);
bool progress_wanted();

}  // namespace kit
