// The work-order summary by job code (see job_summary.h).
#include "audit/zpay10/job_summary.h"

#include <cstdio>
#include <cstring>

#include "audit/audit_hours.h"
#include "audit/report_pages.h"
#include "audit/selection_ranges.h"
#include "audit/work_file.h"
#include "audit/work_file_layout.h"
#include "files/file_service.h"
#include "storage/storage_messages.h"

namespace audit {
namespace {

namespace r = summary_record;
// Keeps one record per job code in a work file, sorted by code and numbered from 0, and adds hours
// and amounts into it. create opens the file, add finds or inserts a job code, read returns an
// entry, and remove closes and deletes the file. handle_ and count_ are the shared state: the
// handle shows whether there is a file, and the count alone tells how many records are valid.
constexpr int16_t kExclusive = 1;
constexpr size_t kJobCodeSize = r::kHours - r::kJobCode;

// Zeroing first pads a short job code with zero bytes, so nothing left in the buffer reaches the
// file.
void encode(const SummaryEntry& entry, uint8_t* bytes) {
  std::memset(bytes, 0, r::kSize);
  std::memcpy(bytes + r::kJobCode, entry.job_code, strnlen(entry.job_code, kJobCodeSize));
  std::memcpy(bytes + r::kHours, &entry.hours, sizeof entry.hours);
  std::memcpy(bytes + r::kFirstAmount, &entry.first_amount, sizeof entry.first_amount);
  std::memcpy(bytes + r::kSecondAmount, &entry.second_amount, sizeof entry.second_amount);
}

void decode(const uint8_t* bytes, SummaryEntry& entry) {
  std::memcpy(entry.job_code, bytes + r::kJobCode, kJobCodeSize);
  // A job code of full width has no terminator in the record, so it is added here.
  entry.job_code[kJobCodeSize] = '\0';
  std::memcpy(&entry.hours, bytes + r::kHours, sizeof entry.hours);
  std::memcpy(&entry.first_amount, bytes + r::kFirstAmount, sizeof entry.first_amount);
  std::memcpy(&entry.second_amount, bytes + r::kSecondAmount, sizeof entry.second_amount);
}

}  // namespace

int16_t JobSummary::create() {
  char name[kWorkFileNameSize] = "";
  count_ = 0;
  int16_t status = summary_file_name(name);
  if (status == 0) status = files::fs_create(name, kExclusive, &handle_);
  // Marks the summary as inactive, so a later add does nothing and returns 0.
  if (status != 0) handle_ = -1;
  return status;
}

int16_t JobSummary::show(int16_t status) {
  return storage::storage_message(kWorkFileLocation, status, summary_file_short_name().c_str());
}

// The file is deleted before the message, and a deletion that fails is not reported, so the
// operator sees only the original status.
int16_t JobSummary::fail(int16_t status) {
  // Also a file that a create failing half way made.
  delete_file(false);
  return show(status);
}

int16_t JobSummary::read(int32_t index, SummaryEntry& entry) const {
  uint8_t bytes[r::kSize];
  const int16_t status = files::fs_read(bytes, index, r::kSize, handle_);
  if (status == 0) decode(bytes, entry);
  return status;
}

int16_t JobSummary::add(const char* job_code, double hours, double first_amount, double second_amount,
                        bool minutes_flag) {
  if (!active()) return 0;
  // The first record whose job code is not below this one.
  int32_t at = 0;
  SummaryEntry entry;
  int order = 1;
  for (; at < count_; ++at) {
    if (const int16_t status = read(at, entry); status != 0) return status;
    order = compare_padded(entry.job_code, job_code, kJobCodeSize);
    if (order >= 0) break;
  }
  uint8_t bytes[r::kSize];
  // entry still holds the record the search stopped at, so it can be added to and written back
  // without another read.
  if (at < count_ && order == 0) {
    entry.hours = audit_add_hours(entry.hours, hours, minutes_flag);
    entry.first_amount += first_amount;
    entry.second_amount += second_amount;
    encode(entry, bytes);
    return files::fs_write(bytes, at, r::kSize, handle_);
  }
  // Makes room from the end downwards, so each record is copied before it is overwritten. With A
  // and C stored, adding B stops at 1, moves C from 1 to 2 and writes B at 1.
  for (int32_t moved = count_; moved > at; --moved) {
    if (int16_t status = files::fs_read(bytes, moved - 1, r::kSize, handle_); status != 0) return status;
    if (int16_t status = files::fs_write(bytes, moved, r::kSize, handle_); status != 0) return status;
  }
  SummaryEntry added;
  std::memcpy(added.job_code, job_code, strnlen(job_code, kJobCodeSize));
  added.hours = hours;
  added.first_amount = first_amount;
  added.second_amount = second_amount;
  encode(added, bytes);
  if (int16_t status = files::fs_write(bytes, at, r::kSize, handle_); status != 0) return status;
  // Counted only once the new record is written; a failure before this leaves count_ as it was.
  ++count_;
  return 0;
}

void JobSummary::remove() {
  // active() is evaluated before delete_file resets the handle, so made tells whether a file was
  // open.
  delete_file(active());
}

void JobSummary::delete_file(bool made) {
  // Closes the file before deleting it by name; made affects only whether a failed deletion is
  // shown.
  if (active()) files::fs_close(handle_);
  handle_ = -1;
  count_ = 0;
  char name[kWorkFileNameSize] = "";
  if (summary_file_name(name) != 0) return;
  // A file this run made that stays behind is said (the next summary empties it).
  const int16_t status = files::fs_delete(name);
  if (made && status != 0) show(status);
}

}  // namespace audit
