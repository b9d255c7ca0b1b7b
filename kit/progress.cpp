// The kit's progress sink (see progress.h).
#include "kit/progress.h"

#include <utility>

namespace kit {
namespace {

ProgressSink installed;

}  // namespace

ProgressReporting::ProgressReporting(ProgressSink sink) {
  installed = std::move(sink);
}
ProgressReporting::~ProgressReporting() {
  installed = nullptr;
}

void report_progress(const std::string& how_far) {
  if (installed) installed(how_far);
}

bool progress_wanted() {
  return static_cast<bool>(installed);
}

}  // namespace kit
