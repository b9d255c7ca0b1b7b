// The record file manager: the layout of record files (the 16-byte header of
// files/record_file_header.h in record 0, fixed-length records numbered from 1, free
// records marked by FFh), record_op with its operation letters, and the helpers it is
// built from: the header, the in-use test, record locks, the free-record search and the
// error report.
//
//   Offset  Size  Field
//   0       16    record 0: the record file header, also the first 16 bytes of the control record
//   0       6     record n >= 1: FFh six times when the record is free
//   0       L     record n >= 1: the record's fields, as the data dictionary lays them out
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "files/record_file_header.h"
#include "runtime/big_endian.h"
#include "runtime/message_location.h"
#include "runtime/status.h"

namespace storage {

namespace record_layout {
constexpr uint16_t kHeaderSize = files::kFileHeaderSize;
constexpr int kFreeMarkSize = 6;  // a free record starts with 6 bytes FFh
constexpr uint8_t kFreeByte = 0xFF;
}  // namespace record_layout

// Statuses of the record file manager (the shared names of runtime/status.h).
using runtime::status::kBadHandle;
using runtime::status::kBadRecordNumber;
using runtime::status::kFileFull;
using runtime::status::kLocked;
using runtime::status::kNotInDictionary;
using runtime::status::kRecordInUse;
using runtime::status::kShortTransfer;
using runtime::status::kTypeNotInDictionary;

// Message locations.
constexpr runtime::MessageLocation kRecordErrorLocation{58};
constexpr runtime::MessageLocation kHeaderReadLocation{72};

// The record type of the control record (read and written at record number 0) and of
// data records.
constexpr int16_t kControlRecordType = 1;
constexpr int16_t kDataRecordType = 2;

// The counts of a header step as 32-bit numbers do, wrapping around at the ends (a
// damaged header may hold any value).
inline int32_t step_count(int32_t count, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(count) + static_cast<uint32_t>(by));
}

// One operation on one record of the open file `handle`, through the record buffer of
// `record_type` (the buffer the data dictionary gave the type when the file was opened:
// kDataRecordType's for the data records, kControlRecordType's for record 0). Returns 0
// or a status; every failure has been shown (record_error, or the index's own message)
// unless messages are switched off.
//
//   'G'  reads record `record_number` into the buffer, waiting (kLockedRecordPause
//        between tries) while another station holds it; resets the change tracking.
//   'g'  the same without waiting: kLocked, quietly, while another station holds it.
//   'P'  writes the buffer to record `record_number`; for a data record, each index
//        whose key fields changed since the last get or put is re-keyed.
//   'p'  the same, and every index reference gets the record's current key inserted.
//   'A'  adds the buffer as a new data record in the first free record from the
//        header's next free one on (kFileFull when there is none), inserts its keys into
//        the automatic indexes and counts it in the header. record_number is written:
//        the new record's number.
//   'D'  deletes data record `record_number`: reads it into the buffer (the buffer then
//        holds the record as it was), marks it free, counts it out of the header and
//        removes its keys. A record already free is no failure.
//   any other letter does nothing and returns 0.
//
// record_number is read by every operation and written only by 'A' (after a failed add
// it means nothing). Record 0 is only read and written as the control record and never
// deleted: a record number below 1 is kBadRecordNumber otherwise.
//
// Locks. 'G', 'g', 'P' and 'p' take and release none; they do not need the caller to
// hold the record, but a station changes a record only while it holds its lock. 'A'
// and 'D' take record 0 (waiting while another station's add or delete holds it), 'A'
// also the free record it claims; both release record 0 and the record they added or
// deleted before they return, failed or not: a 'D' therefore also releases a lock the
// caller held on that record. A failed 'A' or 'D' puts back what it had written before
// it releases its locks, so another station never sees half an add or half a delete.
int16_t record_op(int16_t record_type, int32_t& record_number, int16_t handle, char op);

// 0 when the record is free, 14 when in use, else the read status (5 beyond the end).
int16_t record_in_use(int32_t record_number, int16_t handle);
// The in-use test and the get of a reader that scans a file, in one read: the record is
// read whole (waiting while another station holds it, as 'G' does) and, when it is in
// use, lands in the type's buffer with the tracking reset: 14. A free record leaves the
// buffer as it was: 0. Beyond the end of the file 5, quietly; any other failure, and a
// type without fields, is shown through record_error and returned.
// REQUIRES: record_number >= 1.
int16_t record_get_in_use(int16_t record_type, int32_t record_number, int16_t handle);
int16_t record_lock(int32_t record_number, int16_t handle);
int16_t record_unlock(int32_t record_number, int16_t handle);
// record_unlock of the first record, then of the second, in one host call where the
// host allows it (files::fs_unlock_pair).
int16_t record_unlock_pair(int32_t first, int32_t second, int16_t handle);
// The header calls. A writer of the header holds record 0 from header_lock to the write
// that releases it (header_write, header_write_releasing), or to record_unlock(0) when it
// gives up; the counts it read under the lock are then current, since every add and
// delete of another station changes them only under the same lock.
//
// Locks record 0 (the header region), retrying at once while another station holds it.
int16_t header_lock(int16_t handle);
// How long a waiting read pauses before it reads a locked record (or header) again.
constexpr auto kLockedRecordPause = std::chrono::milliseconds(10);
// Releases record 0 after an add's or delete's header write or a failure, unless a
// change is under way: then the change holds it until it ends (undo_journal.h).
int16_t release_header_lock(int16_t handle);
// The one way storage writes a file: the range's image goes into the station's undo
// journal first (while a change is under way), then FS_WRITE. The status of either.
// `current`, when given, holds the range as it stands in the file (read under the lock
// that keeps it), which saves the journal reading it again.
int16_t write_record_bytes(const void* buffer, int32_t record_number, uint16_t size, int16_t handle,
                           const uint8_t* current = nullptr);
// Reads and converts the 16 header bytes; a failure shows its status at location 72.
// Takes no lock: without record 0 in hand the read fails with kLocked (shown) while
// another station's add or delete holds it.
int16_t header_read(files::FileHeader& header, int16_t handle);
// The same for a file the program's file list did not open (help, the application
// table, the screen formats): its failure names `name`, which the open-file table
// does not know.
int16_t header_read(files::FileHeader& header, int16_t handle, const char* name);
// The same for a reader that does not hold record 0: while another station's add or
// delete holds it, the read waits (as a waiting get does for a record), so a report or
// a count taken beside a posting station never stops on a locked header.
int16_t header_read_waiting(files::FileHeader& header, int16_t handle);
// Writes the header and, on success, unlocks record 0 (release_header_lock); a
// failure goes through record_error and leaves record 0 held (the caller's change
// takes the add or delete back, or the caller releases it).
// REQUIRES: the caller holds record 0.
// `as_read`, when given, is the header as it was read under record 0 (the journal's
// image of it).
int16_t header_write(const files::FileHeader& header, int16_t handle,
                     const files::FileHeader* as_read = nullptr);
// The same without releasing record 0: for a writer that goes on under the lock.
int16_t header_write_holding_lock(const files::FileHeader& header, int16_t handle,
                                  const files::FileHeader* as_read = nullptr);
// header_write that on success also releases `record` after record 0, in the same
// call where the host allows it. On failure nothing is released.
int16_t header_write_releasing(const files::FileHeader& header, int32_t record, int16_t handle,
                               const files::FileHeader* as_read = nullptr);
// The whole data records the file holds after record 0, from its length: what bounds
// every walk over a file's records, whatever its header claims (0 when the length
// cannot be learnt).
int32_t records_held(int16_t handle);
// "%s%s%02d.DAT" of the file's module, company and file number: its name in messages.
std::string record_file_name(int16_t handle);
// Shows the status as a message at location 58 with the file's name, unless messages
// are switched off; returns the status.
int16_t record_error(int16_t status, int16_t handle);
// Writes a record free, as a delete leaves it: `record` (the record length of the file,
// the record as it stands) with its first 6 bytes FFh. A failure goes through
// record_error.
int16_t write_free_record(const uint8_t* record, int32_t record_number, int16_t handle);
// With the header in hand: finds a free record and locks it. The record number, or
// minus a status (31 when a full pass found no free record). With `free_record` (the
// file's record length), each candidate is read whole, and the claimed one is left
// there as it stands: under record 0 no other add can change it.
int32_t claim_free_record(const files::FileHeader& header, int16_t handle, uint8_t* free_record = nullptr);

}  // namespace storage
