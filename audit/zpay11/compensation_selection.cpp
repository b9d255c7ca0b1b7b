// The choices and the extractions of Workers' Comp./Union (see
// compensation_selection.h).
#include "audit/zpay11/compensation_selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "payroll/payroll_fields.h"
#include "audit/selection_ranges.h"
#include "audit/work_file_layout.h"
#include "audit/work_keys.h"
#include "runtime/big_endian.h"
#include "runtime/text_helpers.h"
#include "sort/little_endian.h"
#include "values/calendar.h"

namespace audit {

using namespace payroll::fields;
namespace {

namespace key = compensation_key;
// Sets the default ranges of both selections, reads the owner and kind of a work file from its
// header, and turns the chosen data records into fixed-size work records.
// extract_compensation_keys scans the lines file by record number and fetches headers as the lines
// call for them, while extract_union_records walks the code index between two keys. Both read
// through the record buffers of AuditFiles, so a field belongs to the record read last, and both
// leave `written` at the count of records written before a failure.
constexpr int16_t kLowestUnion = 1;
constexpr int16_t kHighestUnion = 255;

// Negative numbers become 0 and larger ones keep their last three digits, so the number never
// takes more than three: 255 stays 255, 1255 becomes 255, -4 becomes 0.
void union_key(int16_t number, char (&key_out)[kCodeLength + 1]) {
  std::snprintf(key_out, sizeof key_out, kUnionKeyFormat, number < 0 ? 0 : number % 1000);
}

}  // namespace

void reset_compensation_selection(CompensationSelection& selection) {
  selection = CompensationSelection{};
  runtime::copy_text_to(selection.code_from, sizeof selection.code_from, kLowestText);
  runtime::copy_text_to(selection.code_to, sizeof selection.code_to, kHighestText);
  runtime::copy_text_to(selection.employee_from, sizeof selection.employee_from, kLowestText);
  runtime::copy_text_to(selection.employee_to, sizeof selection.employee_to, kHighestText);
  selection.date_to = values::kLastDayNumber;
}

void reset_union_selection(UnionSelection& selection) {
  selection = UnionSelection{};
  selection.number_from = kLowestUnion;
  // 255 is also the highest number that the one-byte union number of a work record can hold.
  selection.number_to = kHighestUnion;
  selection.class_from = 1;
  selection.class_to = 9;
  runtime::copy_text_to(selection.code_from, sizeof selection.code_from, " ");
  runtime::copy_text_to(selection.code_to, sizeof selection.code_to, "z");
  runtime::copy_text_to(selection.unsorted, sizeof selection.unsorted, "Y");
}

int16_t compensation_work_kind(const uint8_t* header) {
  // The header stores the kind low byte first, unlike the record numbers inside the work records,
  // which go most significant byte first.
  return static_cast<int16_t>(sort::get_le16(header + compensation_header::kOne));
}

void set_compensation_work_kind(uint8_t* header, int16_t kind) {
  sort::put_le16(header + compensation_header::kOne, static_cast<uint16_t>(kind));
}

WorkFileVerdict classify_compensation_work_file(const uint8_t* header) {
  constexpr uint8_t kProgramNumber = 11;
  const uint8_t owner = header[compensation_header::kProgram];
  // Owner 0 is settled before the kind is looked at; the kind field counts only when the owner
  // byte is 11.
  if (owner == 0) return {WorkFileOwner::kOtherAudit, 0};
  if (owner != kProgramNumber) return {};
  switch (compensation_work_kind(header)) {
    case kCompensationAuditRecords:
      return {WorkFileOwner::kThisProgram, compensation_key::kSize};
    case kUnionListingRecords:
      return {WorkFileOwner::kThisProgram, union_record::kSize};
    default:
      return {};
  }
}

int16_t extract_compensation_keys(const CompensationSelection& selection, const AuditFiles& files,
                                  int16_t work_handle, int32_t& written, const ExtractionProgress& progress) {
  written = 0;
  const int32_t highest = highest_record(files.lines);
  int32_t header_in_buffer = -1;  // lines of one header follow each other
  tell_progress(progress, 0, highest, 0);
  for (int32_t record = 1; record <= highest; ++record) {
    tell_progress(progress, record, highest, written);
    if (!read_in_use_record(files.lines, record)) continue;
    char cost_code[7], employee[7];
    field_text(files.lines, line_field::kCompensationCode, cost_code, sizeof cost_code);
    if (blank_text(cost_code)) continue;
    const auto header_record = static_cast<int32_t>(field_number(files.lines, line_field::kHeader));
    if (header_record != header_in_buffer) {
      header_in_buffer = header_record;
      // A header that is not in use empties the buffer, so the date test below can't see the
      // posting date of the header before it. Its number is kept in header_in_buffer all the same,
      // so the next lines of that header don't read it again.
      if (!read_in_use_record(files.headers, header_record)) {
        clear_data_record(files.headers);
      }
    }
    const double posting_date = field_number(files.headers, header_field::kPostingDate);
    field_text(files.lines, line_field::kEmployeeNumber, employee, sizeof employee);
    if (posting_date < selection.date_from || posting_date > selection.date_to ||
        !text_within(cost_code, selection.code_from, selection.code_to, kCodeLength) ||
        !text_within(employee, selection.employee_from, selection.employee_to, kEmployeeNumberLength) ||
        blank_text(employee)) {
      continue;
    }
    uint8_t bytes[key::kSize] = {};
    put_key_text(bytes + key::kCostCode, key::kEmployee - key::kCostCode, cost_code);
    put_key_text(bytes + key::kEmployee, key::kLineKind - key::kEmployee, employee);
    // Low byte first: kinds 0 and 1 become 00 00 and 01 00, which still ascend when compared byte
    // by byte.
    sort::put_le16(bytes + key::kLineKind,
                   static_cast<uint16_t>(field_number(files.lines, line_field::kKind)));
    // Most significant byte first, so that comparing bytes compares numbers: 2 is 00 02 and 258 is
    // 01 02.
    runtime::put_be16(bytes + key::kLineCode,
                      static_cast<int16_t>(field_number(files.lines, line_field::kCode)));
    runtime::put_be32(bytes + key::kWorkDate,
                      static_cast<int32_t>(field_number(files.lines, line_field::kWorkDate)));
    // The line's own record number makes each key distinct, even when an employee has several
    // lines alike.
    runtime::put_be32(bytes + key::kDetailRecord, record);
    if (const int16_t status = write_work_key(work_handle, written + 1, bytes, key::kSize); status != 0)
      return status;
    ++written;
  }
  tell_progress(progress, highest, highest, written, true);
  return 0;
}

int16_t extract_union_records(const UnionSelection& selection, const AuditFiles& files, int16_t work_handle,
                              int32_t& written) {
  written = 0;
  char from[kCodeLength + 1], to[kCodeLength + 1], code[kCodeLength + 1];
  union_key(selection.number_from, from);
  union_key(selection.number_to, to);
  IndexWalk walk(files.code_index, from, kCodeLength);
  while (const int32_t record = walk.next(code)) {
    // The index ascends, so the first key above the upper end finishes the walk; the lower end
    // needs no test because the walk starts there.
    if (compare_padded(code, to, kCodeLength) > 0) break;
    if (read_data_record(files.codes, record) != 0) continue;
    char union_code[2] = "";
    field_text(files.codes, code_field::kUnionCode, union_code, sizeof union_code);
    const double union_class = field_number(files.codes, code_field::kUnionClass);
    if (!text_within(union_code, selection.code_from, selection.code_to, 1) ||
        union_class < selection.class_from || union_class > selection.class_to) {
      continue;
    }
    uint8_t bytes[union_record::kSize] = {};
    // An empty union code is stored as a blank, so entries without a code share one value and
    // count as one code in the listing.
    bytes[union_record::kUnionCode] = static_cast<uint8_t>(union_code[0] == '\0' ? ' ' : union_code[0]);
    bytes[union_record::kUnionNumber] = static_cast<uint8_t>(std::atoi(code + kUnionKeyPrefixLength) & 0xFF);
    runtime::put_be32(bytes + union_record::kEntryRecord, record);
    if (const int16_t status = write_work_key(work_handle, written + 1, bytes, union_record::kSize);
        status != 0) {
      return status;
    }
    ++written;
  }
  return 0;
}

}  // namespace audit
