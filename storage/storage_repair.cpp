// Repairs of record files and indexes (see storage_repair.h).
#include "storage/storage_repair.h"

#include <algorithm>
#include <vector>

#include "files/file_service.h"
#include "files/open_file_table.h"
#include "files/record_file_header.h"
#include "platform/dos_files.h"
#include "runtime/status.h"
#include "storage/key_index.h"
#include "storage/record_file.h"

namespace storage {

// Puts a file's bookkeeping back in step with what its records say, either by counting the records
// again or by filling an index anew from its data file. The recount goes straight to the handle
// with positioned reads and needs the record length from its caller; the rebuild takes the node
// size from the open-file slot and inserts through the ordinary record and index calls. Both treat
// block 0 as the header and number records or nodes from 1.
int16_t recount_record_file(int16_t handle, uint16_t record_length, bool& changed) {
  changed = false;
  uint8_t raw[files::kFileHeaderSize];
  if (record_length < files::kFileHeaderSize ||
      platform::dos_read_at(handle, 0, raw, sizeof raw, platform::LockTest::Skip) != sizeof raw) {
    return runtime::status::kShortTransfer;
  }
  files::FileHeader header = files::decode_file_header(raw);
  const int64_t end = platform::dos_seek(handle, 0, platform::SeekFrom::End);
  if (end < 0) return runtime::status::kShortTransfer;
  // Bounded by the file: a header may claim any capacity.
  const int64_t last = std::min<int64_t>(header.capacity, end / record_length - 1);
  int32_t in_use = 0, highest = 0;
  // Record r starts at r times the record length; starting at 1 steps over the header.
  for (int64_t r = 1; r <= last; ++r) {
    uint8_t mark[record_layout::kFreeMarkSize];
    const auto offset = static_cast<int32_t>(r * record_length);
    if (platform::dos_read_at(handle, offset, mark, sizeof mark, platform::LockTest::Skip) != sizeof mark) {
      return runtime::status::kShortTransfer;
    }
    // One byte other than the free byte among the mark bytes is enough to count the record as in
    // use.
    if (std::all_of(mark, mark + sizeof mark, [](uint8_t b) { return b == record_layout::kFreeByte; }))
      continue;
    ++in_use;
    highest = static_cast<int32_t>(r);
  }
  // Capacity and the next-free hint are not compared, and a write carries them over as they were
  // read.
  if (header.in_use == in_use && header.highest == highest) return 0;
  header.in_use = in_use;
  header.highest = highest;
  files::encode_file_header(header, raw);
  if (platform::dos_write_at(handle, 0, raw, sizeof raw, platform::LockTest::Skip) != sizeof raw) {
    return runtime::status::kShortTransfer;
  }
  changed = true;
  return 0;
}

int16_t rebuild_index(int16_t data_handle, int16_t slot_index, int16_t index_handle) {
  const files::OpenFileSlot* index_slot = files::open_file_slot(index_handle);
  if (index_slot == nullptr) return runtime::status::kBadHandle;
  const uint16_t node_size = index_slot->record_length;
  uint8_t raw[index_layout::kHeaderSize];
  int16_t status = files::fs_read(raw, 0, sizeof raw, index_handle);
  if (status != 0) return status;
  IndexHeader header;
  decode_index_header(raw, header);
  const int64_t end = platform::dos_seek(index_handle, 0, platform::SeekFrom::End);
  // The size test also keeps a zero node size out of the division below.
  if (end < 0 || node_size < index_layout::kHeaderSize) return runtime::status::kShortTransfer;
  // Block 0 is not a node: a file of 5120 bytes with nodes of 512 holds ten blocks, so the last
  // node is 9.
  const int64_t last = std::min<int64_t>(header.capacity, end / node_size - 1);
  // Every node free, as the kit lays an index out.
  const std::vector<uint8_t> free_node(node_size, record_layout::kFreeByte);
  for (int64_t node = 1; node <= last; ++node) {
    status = files::fs_write(free_node.data(), static_cast<int32_t>(node), node_size, index_handle);
    if (status != 0) return status;
  }
  header.next_free = 1;
  header.in_use = 0;
  // Node 0 is the header's block, so root 0 with height 0 stands for a tree without nodes.
  header.root = 0;
  header.height = 0;
  header.damaged = ' ';
  encode_index_header(header, raw);
  status = files::fs_write(raw, 0, sizeof raw, index_handle);
  if (status != 0) return status;

  files::FileHeader data_header;
  status = header_read(data_header, data_handle);
  if (status != 0) return status;
  for (int32_t record = 1; record <= data_header.highest && record <= data_header.capacity; ++record) {
    status = record_in_use(record, data_handle);
    if (status == 0) continue;
    if (status != kRecordInUse) return status;
    // record_op gets a copy, so the loop counter stands whatever the call does to its argument.
    int32_t number = record;
    // The record is fetched first because index_update is handed only its number and the slot, no
    // key or field values.
    status = record_op(kDataRecordType, number, data_handle, 'G');
    if (status == 0) status = index_update(record, data_handle, slot_index, 1);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace storage
