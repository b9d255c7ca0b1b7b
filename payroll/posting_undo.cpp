// Taking back an unfinished posting (see posting_undo.h).
#include "payroll/posting_undo.h"

#include <cstring>

#include "payroll/record_fields.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace posting {

// Works as a change log: entries are collected in order while the posting runs, and undo() walks
// them backwards against the files and then empties the log. An added record counts as held too,
// so a later keep() of it stores no image, since undo() deletes that record anyway.
bool PostingUndo::holds(int16_t handle, int32_t record) const {
  for (const Change& change : changes_)
    if (change.handle == handle && change.record == record) return true;
  return false;
}

void PostingUndo::added(int16_t handle, int32_t record) {
  if (record > 0) changes_.push_back({handle, record, true, {}});
}

void PostingUndo::keep(int16_t handle, int32_t record) {
  if (record <= 0 || holds(handle, record)) return;
  const uint8_t* buffer = record_buffer(handle);
  if (buffer == nullptr) return;
  changes_.push_back({handle, record, false, std::vector<uint8_t>(buffer, buffer + record_length(handle))});
}

int16_t PostingUndo::undo() {
  const storage::ScopedMessagesOff quiet;
  int16_t first_failure = 0;
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    int32_t number = change->record;
    int16_t status = 0;
    if (change->added) {
      status = storage::record_op(kData, number, change->handle, 'D');
    } else {
      uint8_t* buffer = record_buffer(change->handle);
      // An image goes back only into a buffer of the length it was taken from; otherwise nothing
      // is copied or written for this record.
      if (buffer == nullptr || record_length(change->handle) != change->before.size()) {
        status = storage::kTypeNotInDictionary;
      } else {
        std::memcpy(buffer, change->before.data(), change->before.size());
        status = storage::record_op(kData, number, change->handle, 'P');
      }
    }
    // Successful steps store 0 here until the first failure, which then stays.
    if (first_failure == 0) first_failure = status;
  }
  changes_.clear();
  return first_failure;
}

}  // namespace posting
