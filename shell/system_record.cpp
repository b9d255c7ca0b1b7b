// The process's system record (see system_record.h).
#include "shell/system_record.h"

namespace shell {
namespace {
SystemRecord record;
}
SystemRecord& system_record() { return record; }
}  // namespace shell
