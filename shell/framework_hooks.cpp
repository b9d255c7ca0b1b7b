// The table of late-bound framework steps (see framework_hooks.h).
#include "shell/framework_hooks.h"

namespace shell {
namespace {
FrameworkHooks hooks;
}
FrameworkHooks& framework_hooks() {
  return hooks;
}
}  // namespace shell
