// The chains of the posting files and the only code that writes a link field: the
// insertion of a record into a doubly linked chain, the owners' head and tail, the
// position of a new line, the duplicate test of deduction lines, the search for an
// employee's header of a posting date, and the room left in files 13 and 14.
//
// The chains (owner fields head, tail; member file; member fields next, previous; order):
//   headers of an employee       employee 334, 335   file 13   6, 7   ascending posting date
//   pay lines of a header        header 8, 9         file 14   6, 7   ascending (pay code, work date)
//   deduction lines of a header  header 10, 11       file 14   6, 7   ascending deduction number
// Every member's field 5 names its owner's record. Invariants of a chain at rest:
//   - head and tail are both 0 (empty) or both members; head's previous and tail's next
//     are 0; for every member M with next S, S's previous is M;
//   - walking from the head along next reaches every member once and ends at the tail;
//   - no record is a member of two chains, and no line in use is outside every chain.
// A chain is only changed by a station holding its employee's record lock, so two
// stations never change one chain at once. The order of the writes keeps a chain
// walkable at every moment (a reader on another station, or a station killed between
// two writes, never loses the members after the insert point):
//   1. the new record is added with both its links already set;
//   2. the successor's previous field is pointed at it;
//   3. the predecessor's next field is pointed at it;
//   4. the owner's head and tail follow (written by the caller with the owner record).
// Record 0 of a file is its header record and never a member: a link of 0 is never
// followed, read or written.
//
// Every operation returns 0 or a status; a failed read or write of a neighbour is a
// failure, shown where it happened, never taken as "no record".
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/status.h"

namespace payroll {

// Status of a failed add (the record file manager showed why).
constexpr int16_t kChainAddFailed = 1;
// Status of a chain whose links lead outside the file, to a free record or round in a
// circle (shown as the record manager's bad record number with the file's name).
constexpr int16_t kChainDamaged = runtime::status::kBadRecordNumber;

// The handles of the files the chains live in, and the longest walk a chain can take
// (the capacity of its member file: a longer walk is going round a damaged chain).
struct PostingFiles {
  int16_t employees = -1;  // file 01
  int16_t headers = -1;    // file 13
  int16_t lines = -1;      // file 14
  int32_t header_capacity = 0;
  int32_t line_capacity = 0;
};
// Reads the capacities of files 13 and 14 from their headers: 0 or the status.
int16_t load_chain_limits(PostingFiles& files);

// One insertion: where, into which chain, and the record it made.
struct ChainDescriptor {
  int32_t insert_after = 0;  // the member after which the new record goes; 0: at the head
  int32_t head = 0;          // the owner's head and tail, updated by the insertion
  int32_t tail = 0;
  int32_t new_record = 0;  // set by the insertion
  int16_t handle = -1;     // the member file
  int16_t next_field = 0;
  int16_t previous_field = 0;
  int32_t walk_limit = 0;  // capacity of the member file
};

// REQUIRES: the new record's fields are in the member file's data record buffer (its
// link fields are set here). Adds it, links it in the order written above, updates head
// and tail in the descriptor, and leaves the new record in the buffer. Returns 0,
// kChainAddFailed when the record cannot be added (nothing changed), or the status of
// a failed read or write of a neighbour (the new record may then stand unlinked). An
// insert-after record that is free or outside the file is kChainDamaged, before any add.
int16_t insert_chained_record(ChainDescriptor& chain);

// The seam through which a test watches the order of the writes: called after each
// write of a chain member by an insertion (the add of the new record included).
using ChainWriteObserver = void (*)(int16_t handle, int32_t record);
void set_chain_write_observer(ChainWriteObserver observer);

// Linking a new header and a new line with their owners.
//
// REQUIRES: the employee's record is in file 01's buffer (and locked), the new header's
// fields in file 13's buffer. Inserts it after `insert_after` in the employee's header
// chain, puts the new head and tail into employee fields 334 and 335 and writes the
// employee record `employee_record`. `new_header` receives the record (also when a
// later step fails); the header stays in the buffer. One change (storage/undo_journal.h):
// whole or, on failure, taken back with the caller's change it belongs to.
int16_t link_new_header(const PostingFiles& files, int32_t insert_after, int32_t employee_record,
                        int32_t& new_header);
// REQUIRES: the header's record is in file 13's buffer, the new line's fields in file
// 14's buffer. Inserts the line after `insert_after` in the header's pay line chain
// (deductions false) or deduction line chain (true) and puts the new head and tail into
// the header's buffer; the caller adds its totals and writes the header, in the same
// change.
int16_t link_new_line(const PostingFiles& files, bool deductions, int32_t insert_after, int32_t& new_line);

// The member of the current header's pay line chain (deductions false: by pay code and
// work date) or deduction line chain (true: by deduction number) after which a new line
// with this key belongs, 0 for the head: the last line whose key is not greater, walking
// from the tail. Keys compare as stored: the code as 16 bits and the date as 32 bits,
// high byte first, bytewise. REQUIRES: the header is in file 13's buffer. Uses file
// 14's buffer.
int16_t find_insert_position(const PostingFiles& files, bool deductions, int16_t code, int32_t date,
                             int32_t& insert_after);

// Whether the current header's pay line chain (deductions false) or deduction line chain
// stands whole: from its head along next, within the file and in use, each member's
// previous field naming the one before it, to its tail. 0, or kChainDamaged (shown) or
// the status of a failed read. A line is never added to a chain that fails it: a
// position found walking from the tail could lie inside a loop. REQUIRES: the header
// is in file 13's buffer. Uses file 14's buffer.
int16_t check_line_chain(const PostingFiles& files, bool deductions);

// Whether the current header's deduction chain holds a line of this deduction number,
// department code (compared without trailing blanks) and union number. REQUIRES: the
// header is in file 13's buffer. Uses file 14's buffer.
int16_t deduction_line_exists(const PostingFiles& files, int16_t deduction, const char* department,
                              int union_number, bool& exists);

// The header of an employee for a posting date. Walks the employee's header chain from
// its tail: a header of an earlier date, or a voided one of the date, is where a new
// header goes after; one of the date is the employee's header (its closed flag noted);
// at the head's end a new header goes to the head. REQUIRES: the employee is in file
// 01's buffer. Leaves the header found (if any) in file 13's buffer.
struct HeaderSearch {
  int32_t header = 0;        // the employee's header for the date; 0 when none
  int32_t insert_after = 0;  // where a new header for the date is linked; 0: the head
  bool closed = false;       // the header found has field 278 set
};
int16_t find_posting_header(const PostingFiles& files, int32_t posting_date, HeaderSearch& found);

// The records that can still be added to file 14 (free_line_records) and file 13
// (free_header_records): capacity less records in use, from the file's header. Minus a
// status when the header cannot be read.
int32_t free_line_records(const PostingFiles& files);
int32_t free_header_records(const PostingFiles& files);

// Walks a chain of the member file `handle` from `first` along `link_field`, each member
// read into the file's buffer and handed to `visit`, until `visit` returns true (stop)
// or the chain ends. `walk_limit` is the member file's capacity (0: read from its
// header); a longer walk, a link outside the file or to a free record is a damaged
// chain. 0 or the status, shown where it happened.
int16_t walk_chain_members(int16_t handle, int32_t first, int16_t link_field, int32_t walk_limit,
                           const std::function<bool(int32_t member)>& visit);

}  // namespace payroll
