// The table checks of Post Payroll's line entries (see entry_checks.h).
#include "posting/zpay14/lines/entry_checks.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "posting/zpay14/lines/line_posting.h"
#include "posting/zpay14/post_payroll_screens.h"
#include "payroll/deduction_entries.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/program_context.h"
#include "storage/data_dictionary.h"
#include "storage/key_index.h"
#include "storage/record_file.h"

namespace posting {

using namespace payroll::fields;
namespace {

constexpr size_t kDepartmentKeyLength = 8;
constexpr size_t kCodeKeyLength = 6;

bool blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// The record of the key `text`, blank-padded to `length`, in the index; 0 when none.
int32_t find_key(int16_t index, const std::string& text, size_t length) {
  uint8_t key[storage::kMaxKeyLength] = {};
  std::memset(key, ' ', length);
  std::memcpy(key, text.data(), text.size() < length ? text.size() : length);
  const int32_t found = storage::index_find(key, static_cast<int16_t>(length), 0, index);
  // A damaged index is said with its name; the entry's own "not on file" that follows
  // stays behind it on the message line.
  if (found < 0 && found != -storage::kKeyNotFound)
    storage::record_error(static_cast<int16_t>(-found), index);
  return found > 0 ? found : 0;
}

}  // namespace

bool department_exists(const PostPayroll& state, const std::string& department) {
  return !blank(department) && find_key(state.files.department_index, department, kDepartmentKeyLength) != 0;
}

bool compensation_code_exists(const PostPayroll& state, const std::string& code) {
  return !blank(code) && find_key(state.files.code_index, code, kCodeKeyLength) != 0;
}

bool find_union(const PostPayroll& state, int union_number, int& union_class) {
  union_class = 0;
  if (union_number < 1 || union_number > kHighestUnion) return false;
  char key[8];
  std::snprintf(key, sizeof key, "~~~%03d", union_number);
  const int32_t record = find_key(state.files.code_index, key, kCodeKeyLength);
  if (record == 0) return false;
  if (payroll::read_record(state.files.codes, record) != 0) return false;
  union_class = payroll::whole_field(state.files.codes, code_field::kUnionClass);
  return true;
}

int16_t compute_deduction_amounts(const PostPayroll& state, int32_t deduction, bool quiet,
                                  DeductionAmounts& out, bool* not_on_file) {
  out = DeductionAmounts{};
  if (not_on_file != nullptr) *not_on_file = true;
  const int16_t deductions = state.files.deductions;
  if (deduction < 1 || deduction > state.control.highest_deduction)
    return dialogs::show_message(post_location::kDeductionNumber, post_message::kInvalidEntry);
  const int16_t in_use = storage::record_in_use(deduction, deductions);
  if (in_use == 0)
    return dialogs::show_message(post_location::kDeductionNumber, post_message::kDeductionNotOnFile);
  // A mark that cannot be read says nothing about the deduction: the failure is shown.
  if (in_use != storage::kRecordInUse) {
    if (not_on_file != nullptr) *not_on_file = false;
    return storage::record_error(in_use, deductions);
  }
  if (not_on_file != nullptr) *not_on_file = false;

  // The employee's entries, from file 16 opened for them alone.
  int16_t entries_handle = -1;
  storage::FileListEntry entries_file[] = {{file_number::kDeductionEntries, 0, 0, &entries_handle},
                                           {0, 0, 0, nullptr}};
  std::vector<payroll::DeductionEntry> entries;
  int16_t status = storage::open_files("ZPAY", runtime::program_context().company_code, entries_file);
  if (status == 0) {
    status = payroll::read_deduction_entries(entries_handle, deductions, state.employee.first_deduction_entry,
                                             entries);
    storage::close_files(entries_file);
  }
  if (status != 0) return status;

  // The entries' own deduction records went through file 06's buffer: this one last.
  status = payroll::read_record(deductions, deduction);
  if (status != 0) return status;
  std::vector<DeductionEntryValues> values;
  for (const payroll::DeductionEntry& entry : entries) {
    if (entry.deduction > deduction) break;  // the chain is in ascending order
    if (entry.deduction != deduction) continue;
    values.push_back(
        {entry.amount1, entry.amount2, entry.limit1, entry.limit2, entry.to_date1, entry.to_date2});
  }
  // What this posting already holds of the deduction counts toward its limits.
  PostedAmounts posted;
  status = posted_deduction_amounts(state.files.chains, static_cast<int16_t>(deduction), posted);
  if (status != 0) return status;
  out = deduction_amounts(values, payroll::real_field(deductions, deduction_field::kDefaultAmount1),
                          payroll::real_field(deductions, deduction_field::kDefaultAmount2),
                          state.control.payroll.rate_decimals, posted);
  if (!quiet) forms::show_form_fields(post_form::kDeductionRecord, 0);
  return 0;
}

}  // namespace posting
