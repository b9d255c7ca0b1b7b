// A test-only tool for the audit scenarios: adds to the demo company's postings of
// 12.18.26 (made by an autopost run) the lines an operator would enter by hand, written
// through the posting files' chain code: work orders with job codes, a correction of
// negative hours, a deduction line on a work order, and a voided posting that keeps a
// line of line code 8. Runs on the installation the environment names (AUSER, AFILES,
// TERMNO); exit status 0 when every line was linked in.
#include <cstdio>
#include <string>

#include "payroll/posting_chains.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/startup.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "values/calendar.h"

namespace {

using namespace payroll;

struct Line {
  const char* employee;
  bool deduction;
  int16_t code;
  int line_code;
  const char* department;
  const char* compensation_code;
  const char* work_order;
  const char* job;
  double hours, rate, amount1, amount2;
};

// The lines, by hand: 900011 works 6 hours on WO-1001 at 18.00 (108.00) and gives 2
// back (-36.00); a deduction of 10.00 / 5.00 goes to WO-2001; 900012's posting is
// voided and keeps 4 hours at 20.00 on WO-3005 of line code 8.
const Line kLines[] = {
    {"900011", false, 1, 0, "MACH", "3632", "WO-1001", "A1", 6, 18, 0, 0},
    {"900011", false, 1, 0, "MACH", "3632", "WO-1001", "A1", -2, 18, 0, 0},
    {"900011", true, 4, 0, "MACH", "", "WO-2001", "B2", 0, 0, 10, 5},
    {"900012", false, 1, 8, "ASSY", "3632", "WO-3005", "C3", 4, 20, 0, 0},
};
constexpr const char* kVoidedEmployee = "900012";

void failed_message(runtime::MessageLocation location, int16_t status, const char* text) {
  std::fprintf(stderr, "audit_postings: location %d, status %d (%s)\n", location.number, status, text);
}

int16_t find_employee(const PostingFiles& files, int16_t index, const char* number, int32_t& record) {
  uint8_t key[storage::kMaxKeyLength] = {};
  std::snprintf(reinterpret_cast<char*>(key), 7, "%-6s", number);
  record = storage::index_find(key, 6, 0, index);
  if (record <= 0) return 33;
  return storage::record_op(kData, record, files.employees, 'G');
}

int16_t add_line(const PostingFiles& files, int16_t index, int32_t posting_date, const Line& line) {
  int32_t employee = 0;
  if (int16_t status = find_employee(files, index, line.employee, employee); status != 0) return status;
  HeaderSearch search;
  if (int16_t status = find_posting_header(files, posting_date, search); status != 0) return status;
  if (search.header == 0) return 33;
  if (int16_t status = storage::record_op(kData, search.header, files.headers, 'G'); status != 0)
    return status;
  int32_t after = 0, added = 0;
  if (int16_t status = find_insert_position(files, line.deduction, line.code, posting_date, after);
      status != 0) {
    return status;
  }
  storage::clear_record(kData, files.lines);
  put_whole(files.lines, line_field::kHeader, search.header);
  put_text(files.lines, line_field::kEmployeeNumber, line.employee);
  put_text(files.lines, line_field::kDepartment, line.department);
  put_text(files.lines, line_field::kCompensationCode, line.compensation_code);
  put_whole(files.lines, line_field::kLineCode, line.line_code);
  put_whole(files.lines, line_field::kKind, line.deduction ? kDeductionLineKind : kPayLineKind);
  put_whole(files.lines, line_field::kCode, line.code);
  put_text(files.lines, line_field::kWorkOrder, line.work_order);
  put_text(files.lines, line_field::kJobCode, line.job);
  put_real(files.lines, line_field::kHours, line.hours);
  put_real(files.lines, line_field::kRate, line.rate);
  put_char(files.lines, line_field::kAmountRule, 'Y');
  put_real(files.lines, line_field::kAmount1, line.amount1);
  put_real(files.lines, line_field::kAmount2, line.amount2);
  put_whole(files.lines, line_field::kWorkDate, line.deduction ? 0 : posting_date);
  if (int16_t status = link_new_line(files, line.deduction, after, added); status != 0) return status;
  int32_t header = search.header;
  return storage::record_op(kData, header, files.headers, 'P');
}

int16_t void_posting(const PostingFiles& files, int16_t index, int32_t posting_date) {
  int32_t employee = 0;
  if (int16_t status = find_employee(files, index, kVoidedEmployee, employee); status != 0) return status;
  HeaderSearch search;
  if (int16_t status = find_posting_header(files, posting_date, search); status != 0) return status;
  if (search.header == 0) return 33;
  int32_t header = search.header;
  if (int16_t status = storage::record_op(kData, header, files.headers, 'G'); status != 0) return status;
  put_text(files.headers, header_field::kSource, kVoidedSource);
  return storage::record_op(kData, header, files.headers, 'P');
}

}  // namespace

int main() {
  shell::console_init();
  runtime::set_program_context("ZPAY", "02.00", "Audit postings", 99);
  runtime::copy_text_to(runtime::program_context().company_code,
                        sizeof runtime::program_context().company_code, "01");
  storage::set_message_sink(failed_message);
  PostingFiles files;
  int16_t index = -1;
  storage::FileListEntry list[] = {{1, 0, 0, &files.employees},
                                   {2, 0, 0, &index},
                                   {13, 0, 0, &files.headers},
                                   {14, 0, 0, &files.lines},
                                   {0, 0, 0, nullptr}};
  if (storage::open_files("ZPAY", "01", list) != 0 || load_chain_limits(files) != 0) return 1;
  const int32_t posting_date = values::date_to_days("12.18.26");
  for (const Line& line : kLines) {
    if (int16_t status = add_line(files, index, posting_date, line); status != 0) {
      std::fprintf(stderr, "audit_postings: the line of %s: status %d\n", line.employee, status);
      return 1;
    }
  }
  // Voided after its line of line code 8 was added: a voided header takes no new line.
  if (int16_t status = void_posting(files, index, posting_date); status != 0) {
    std::fprintf(stderr, "audit_postings: voiding: status %d\n", status);
    return 1;
  }
  storage::close_files(list);
  return 0;
}
