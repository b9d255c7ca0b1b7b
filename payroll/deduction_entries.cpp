// Deduction records and an employee's deduction entries (see deduction_entries.h).
#include "payroll/deduction_entries.h"

#include "files/record_file_header.h"
#include "payroll/payroll_fields.h"
#include "payroll/posting_chains.h"
#include "payroll/record_fields.h"
#include "storage/record_file.h"

namespace payroll {

// Reads deduction records and follows an employee's chain of entries into a vector. The in-use
// check turns the storage layer's answer into a flag, which leaves the return value for real
// errors, and read_deduction relies on it before it reads a record. The entry reader walks the
// whole chain first, then looks up each entry's deduction. Fields come from the record last read
// on a handle, so they must be taken before the next read there.
int16_t table_record_in_use(int16_t handle, int32_t record, bool& used) {
  used = false;
  if (record <= 0) return 0;
  const int16_t status = storage::record_in_use(record, handle);
  if (status != 0 && status != storage::kRecordInUse) return storage::record_error(status, handle);
  used = status == storage::kRecordInUse;
  return 0;
}

int16_t read_deduction(int16_t deductions, int16_t number, DeductionData& out) {
  out = DeductionData{};
  bool used = false;
  // A number of 0 or below, or a record not in use, returns 0 with in_use still false, so callers
  // must test in_use as well as the status.
  if (const int16_t status = table_record_in_use(deductions, number, used); status != 0 || !used)
    return status;
  if (const int16_t status = read_record(deductions, number); status != 0) return status;
  out.in_use = true;
  out.calculation_code1 = static_cast<int16_t>(whole_field(deductions, deduction_field::kCalculationCode1));
  out.calculation_code2 = static_cast<int16_t>(whole_field(deductions, deduction_field::kCalculationCode2));
  out.amount1 = real_field(deductions, deduction_field::kDefaultAmount1);
  out.amount2 = real_field(deductions, deduction_field::kDefaultAmount2);
  return 0;
}

int16_t read_deduction_entries(int16_t entries, int16_t deductions, int32_t first,
                               std::vector<DeductionEntry>& out) {
  out.clear();
  files::FileHeader header;
  if (first == 0) return 0;
  if (const int16_t status = read_counts(entries, header); status != 0) return status;
  int32_t record = first;
  for (int32_t steps = 0; record != 0; ++steps) {
    // A chain without repeats has at most as many entries as the file's capacity. With a capacity
    // of 10, a chain running 4, 7, 4, 7 is stopped when steps reaches 10 instead of looping
    // forever.
    if (steps >= header.capacity || record < 1 || record > header.capacity)
      return storage::record_error(kChainDamaged, entries);
    if (const int16_t status = read_record(entries, record); status != 0) return status;
    // Looks at the record just read, so it must follow the read. A chain that leads to a freed
    // record counts as damaged.
    if (buffer_holds_free_record(entries)) return storage::record_error(kChainDamaged, entries);
    DeductionEntry e;
    e.deduction = static_cast<int16_t>(whole_field(entries, entry_field::kDeduction));
    e.code = text_field(entries, entry_field::kCode);
    e.department = text_field(entries, entry_field::kDepartment);
    e.union_number = whole_field(entries, entry_field::kUnion);
    e.to_date1 = real_field(entries, entry_field::kToDate1);
    e.to_date2 = real_field(entries, entry_field::kToDate2);
    e.amount1 = real_field(entries, entry_field::kAmount1);
    e.amount2 = real_field(entries, entry_field::kAmount2);
    e.limit1 = real_field(entries, entry_field::kLimit1);
    e.limit2 = real_field(entries, entry_field::kLimit2);
    record = whole_field(entries, entry_field::kNext);
    out.push_back(e);
  }
  // An entry whose deduction is not in use stays in the list, with table.in_use false. After an
  // error the list may be partly filled, so use it only on 0.
  for (DeductionEntry& e : out)
    if (const int16_t status = read_deduction(deductions, e.deduction, e.table); status != 0) return status;
  return 0;
}

}  // namespace payroll
