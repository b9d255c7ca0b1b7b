// The process's system record (see system_record.h).
#include "runtime/system_record.h"

namespace runtime {
namespace {
SystemRecord record;
}
SystemRecord& system_record() {
  return record;
}
}  // namespace runtime
