// The chains of the posting files (see posting_chains.h).
#include "payroll/posting_chains.h"

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/big_endian.h"
#include "runtime/text_helpers.h"
#include "storage/record_file.h"
#include "storage/undo_journal.h"

namespace payroll {
namespace {

// Headers and lines are linked through the same field numbers.
constexpr int16_t kMemberNextField = header_field::kNext;
constexpr int16_t kMemberPreviousField = header_field::kPrevious;
static_assert(line_field::kNext == kMemberNextField && line_field::kPrevious == kMemberPreviousField);

ChainWriteObserver write_observer = nullptr;

void observe_write(int16_t handle, int32_t record) {
  if (write_observer != nullptr) write_observer(handle, record);
}

// The longest walk in a member file: its capacity, never more than the records the
// file holds (a header may claim any capacity).
int32_t capacity_held(int16_t handle, int32_t capacity) {
  return std::min(capacity, storage::records_held(handle));
}

// The capacity of a member file: as given, else from the file's header.
int32_t walk_limit_of(int16_t handle, int32_t given) {
  if (given > 0) return given;
  files::FileHeader header;
  if (read_counts(handle, header) != 0) return 0;
  return capacity_held(handle, header.capacity);
}

bool inside(int32_t record, int32_t limit) {
  return record >= 1 && record <= limit;
}

int16_t damaged(int16_t handle) {
  return storage::record_error(kChainDamaged, handle);
}

// Reads a member of a chain into the file's buffer (waiting while another station
// holds it); a record outside the file or a free one is a damaged chain.
int16_t read_member(int16_t handle, int32_t record, int32_t limit) {
  if (!inside(record, limit)) return damaged(handle);
  if (const int16_t status = read_record(handle, record); status != 0) return status;
  if (buffer_holds_free_record(handle)) return damaged(handle);
  return 0;
}

int16_t write_member(int16_t handle, int32_t record) {
  const int16_t status = write_record(handle, record);
  if (status == 0) observe_write(handle, record);
  return status;
}

// Reads a member, points one of its link fields at `target` and writes it back.
int16_t relink(int16_t handle, int32_t record, int32_t limit, int16_t link_field, int32_t target) {
  int16_t status = read_member(handle, record, limit);
  if (status != 0) return status;
  status = put_whole(handle, link_field, target);
  if (status != 0) return status;
  return write_member(handle, record);
}

// Walks a chain from `first` along `link_field`, each member read into the file's
// buffer and handed to `visit`, until `visit` says stop (true) or the chain ends. A walk
// longer than the file is going round a damaged chain.
template <class Visit>
int16_t walk_chain(int16_t handle, int32_t first, int16_t link_field, int32_t given_limit, Visit visit) {
  const int32_t limit = walk_limit_of(handle, given_limit);
  int32_t record = first;
  for (int32_t steps = 0; record != 0; ++steps) {
    if (steps >= limit) return damaged(handle);
    const int16_t status = read_member(handle, record, limit);
    if (status != 0) return status;
    if (visit(record)) return 0;
    record = whole_field(handle, link_field);
  }
  return 0;
}

// The key lines are ordered by: the code in 16 bits, then (pay lines) the work date in
// 32 bits, each high byte first.
struct LineKey {
  uint8_t bytes[6] = {};
  int size = 0;
};
LineKey line_key(bool deductions, int16_t code, int32_t date) {
  LineKey key;
  runtime::put_be16(key.bytes, code);
  key.size = 2;
  if (!deductions) {
    runtime::put_be32(key.bytes + 2, date);
    key.size = 6;
  }
  return key;
}

}  // namespace

void set_chain_write_observer(ChainWriteObserver observer) {
  write_observer = observer;
}

int16_t load_chain_limits(PostingFiles& files) {
  files::FileHeader header;
  int16_t status = read_counts(files.headers, header);
  if (status != 0) return status;
  files.header_capacity = capacity_held(files.headers, header.capacity);
  status = read_counts(files.lines, header);
  if (status != 0) return status;
  files.line_capacity = capacity_held(files.lines, header.capacity);
  return 0;
}

int16_t insert_chained_record(ChainDescriptor& chain) {
  const int16_t handle = chain.handle;
  const int32_t limit = walk_limit_of(handle, chain.walk_limit);
  const bool empty = chain.head == 0 && chain.tail == 0;
  const int32_t after = empty ? 0 : chain.insert_after;
  int32_t successor = 0;
  if (!empty && after == 0) {
    successor = chain.head;
  } else if (after != 0) {
    // The predecessor's next field names the successor; the new record's fields wait
    // in a copy while the predecessor is read into the buffer.
    uint8_t* buffer = record_buffer(handle);
    const uint16_t length = record_length(handle);
    if (buffer == nullptr) return storage::record_error(storage::kTypeNotInDictionary, handle);
    thread_local std::vector<uint8_t> new_fields;
    new_fields.assign(buffer, buffer + length);
    const int16_t status = read_member(handle, after, limit);
    if (status == 0) successor = whole_field(handle, chain.next_field);
    std::memcpy(buffer, new_fields.data(), length);
    if (status != 0) return status;
  }
  if (successor != 0 && !inside(successor, limit)) return damaged(handle);

  // 1. The new record, both links set.
  int16_t status = put_whole(handle, chain.next_field, successor);
  if (status == 0) status = put_whole(handle, chain.previous_field, after);
  if (status != 0) return status;
  int32_t added = 0;
  if (storage::record_op(kData, added, handle, 'A') != 0) return kChainAddFailed;
  chain.new_record = added;
  observe_write(handle, added);
  if (successor == added) {
    // The predecessor pointed at a free record, which the add took: the chain ended
    // there, so the new record ends it now.
    successor = 0;
    status = put_whole(handle, chain.next_field, 0);
    if (status == 0) status = write_member(handle, added);
    if (status != 0) return status;
  }
  // 2. The successor's previous field; 3. the predecessor's next field.
  if (successor != 0) {
    status = relink(handle, successor, limit, chain.previous_field, added);
    if (status != 0) return status;
  }
  if (after != 0) {
    status = relink(handle, after, limit, chain.next_field, added);
    if (status != 0) return status;
  }
  // 4. Head and tail, for the owner.
  if (after == 0) chain.head = added;
  if (successor == 0) chain.tail = added;
  if (successor == 0 && after == 0) return 0;  // the buffer still holds the new record
  return read_record(handle, added);
}

namespace {

// Inserts the member in its file's buffer into the chain whose head and tail stand in
// the owner's buffer, and puts the new head and tail there.
int16_t insert_into_owned_chain(int16_t owner, int16_t head_field, int16_t tail_field, int16_t members,
                                int32_t walk_limit, int32_t insert_after, int32_t& new_record) {
  ChainDescriptor chain;
  chain.insert_after = insert_after;
  chain.head = whole_field(owner, head_field);
  chain.tail = whole_field(owner, tail_field);
  chain.handle = members;
  chain.next_field = kMemberNextField;
  chain.previous_field = kMemberPreviousField;
  chain.walk_limit = walk_limit;
  int16_t status = insert_chained_record(chain);
  new_record = chain.new_record;
  if (status != 0) return status;
  status = put_whole(owner, head_field, chain.head);
  if (status == 0) status = put_whole(owner, tail_field, chain.tail);
  return status;
}

}  // namespace

int16_t link_new_header(const PostingFiles& files, int32_t insert_after, int32_t employee_record,
                        int32_t& new_header) {
  storage::Change change;
  int16_t status =
      insert_into_owned_chain(files.employees, employee_field::kFirstHeader, employee_field::kLastHeader,
                              files.headers, files.header_capacity, insert_after, new_header);
  if (status != 0) return status;
  status = write_record(files.employees, employee_record);
  return status != 0 ? status : change.complete();
}

int16_t link_new_line(const PostingFiles& files, bool deductions, int32_t insert_after, int32_t& new_line) {
  storage::Change change;
  const int16_t status = insert_into_owned_chain(
      files.headers, deductions ? header_field::kFirstDeductionLine : header_field::kFirstPayLine,
      deductions ? header_field::kLastDeductionLine : header_field::kLastPayLine, files.lines,
      files.line_capacity, insert_after, new_line);
  return status != 0 ? status : change.complete();
}

int16_t find_insert_position(const PostingFiles& files, bool deductions, int16_t code, int32_t date,
                             int32_t& insert_after) {
  insert_after = 0;
  const LineKey wanted = line_key(deductions, code, date);
  const int32_t tail =
      whole_field(files.headers, deductions ? header_field::kLastDeductionLine : header_field::kLastPayLine);
  return walk_chain(files.lines, tail, line_field::kPrevious, files.line_capacity, [&](int32_t line) {
    const LineKey key =
        line_key(deductions, static_cast<int16_t>(whole_field(files.lines, line_field::kCode)),
                 whole_field(files.lines, line_field::kWorkDate));
    if (std::memcmp(key.bytes, wanted.bytes, static_cast<size_t>(key.size)) > 0) return false;
    insert_after = line;
    return true;
  });
}

int16_t check_line_chain(const PostingFiles& files, bool deductions) {
  const int32_t head = whole_field(
      files.headers, deductions ? header_field::kFirstDeductionLine : header_field::kFirstPayLine);
  const int32_t tail =
      whole_field(files.headers, deductions ? header_field::kLastDeductionLine : header_field::kLastPayLine);
  int32_t before = 0;
  bool linked = true;
  const int16_t status =
      walk_chain(files.lines, head, line_field::kNext, files.line_capacity, [&](int32_t line) {
        linked = whole_field(files.lines, line_field::kPrevious) == before;
        before = line;
        return !linked;
      });
  if (status != 0) return status;
  if (!linked || before != tail) return damaged(files.lines);
  return 0;
}

int16_t deduction_line_exists(const PostingFiles& files, int16_t deduction, const char* department,
                              int union_number, bool& exists) {
  exists = false;
  const std::string wanted_department(runtime::trim_trailing(department));
  const int32_t head = whole_field(files.headers, header_field::kFirstDeductionLine);
  return walk_chain(files.lines, head, line_field::kNext, files.line_capacity, [&](int32_t) {
    const int32_t code = whole_field(files.lines, line_field::kCode);
    if (deduction < code) return true;
    exists = code == deduction &&
             trimmed_text_field(files.lines, line_field::kDepartment) == wanted_department &&
             whole_field(files.lines, line_field::kUnion) == union_number;
    return exists;
  });
}

int16_t find_posting_header(const PostingFiles& files, int32_t posting_date, HeaderSearch& found) {
  found = HeaderSearch{};
  const int32_t tail = whole_field(files.employees, employee_field::kLastHeader);
  return walk_chain(files.headers, tail, header_field::kPrevious, files.header_capacity, [&](int32_t header) {
    const int32_t date = whole_field(files.headers, header_field::kPostingDate);
    if (date < posting_date ||
        (date == posting_date && trimmed_text_field(files.headers, header_field::kSource) == kVoidedSource)) {
      found.insert_after = header;
      return true;
    }
    if (date != posting_date) return false;
    found.header = header;
    found.closed = whole_field(files.headers, header_field::kClosed) != 0;
    return true;
  });
}

namespace {
int32_t free_records(int16_t handle) {
  files::FileHeader header;
  const int16_t status = read_counts(handle, header);
  if (status != 0) return -status;
  const int64_t free = int64_t{header.capacity} - header.in_use;
  return free < 0 ? 0 : free > INT32_MAX ? INT32_MAX : static_cast<int32_t>(free);
}
}  // namespace

int32_t free_line_records(const PostingFiles& files) {
  return free_records(files.lines);
}
int32_t free_header_records(const PostingFiles& files) {
  return free_records(files.headers);
}

int16_t walk_chain_members(int16_t handle, int32_t first, int16_t link_field, int32_t walk_limit,
                           const std::function<bool(int32_t member)>& visit) {
  return walk_chain(handle, first, link_field, walk_limit, visit);
}

}  // namespace payroll
