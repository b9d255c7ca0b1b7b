// The open-file table (see open_file_table.h).
#include "files/open_file_table.h"

#include <cstring>

namespace files {
namespace {
OpenFileSlot slots[kOpenFileSlots];
uint32_t changes = 0;
}  // namespace

OpenFileSlot* open_file_slot(int16_t handle) {
  if (handle < 1 || handle > kOpenFileSlots) return nullptr;
  return &slots[handle - 1];
}

void reset_open_file_slot(OpenFileSlot& slot) {
  ++changes;
  std::memset(&slot, 0, sizeof slot);
  slot.record_length = 255;
  slot.file_number = 255;
  slot.access = 255;
  slot.file_kind = 255;
  std::memset(slot.index_refs, 255, sizeof slot.index_refs);
}

void clear_open_file_table() {
  for (OpenFileSlot& slot : slots) reset_open_file_slot(slot);
}

uint32_t open_file_table_changes() {
  return changes;
}
void open_file_slot_filled() {
  ++changes;
}

}  // namespace files
