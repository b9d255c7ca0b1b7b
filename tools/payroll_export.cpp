// Writing the payroll lists as CSV (see payroll_export.h).
#include "tools/payroll_export.h"

#include <cstring>
#include <map>
#include <vector>

#include "audit/audit_hours.h"
#include "audit/line_totals.h"
#include "kit/csv_table.h"
#include "kit/first_message.h"
#include "kit/payroll_csv.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"

namespace tools {

// Turns the records of one company's payroll files into CSV rows on an open stream. export_list
// builds one Export and calls run, which opens the files, checks the column lists against the
// dictionary and hands over to postings, employees or table. These read one record at a time into
// the file's buffer, build cells from it and pass them to row, which gathers text until flush
// writes it. A failed read comes back as a message; a failed write sets write_failed_, ends the
// list with an empty string, and becomes a message at run's last flush.
const char* const kPostingColumns[] = {
    "posting date", "employee number", "name",        "department", "work order",  "job",
    "W.C. code",    "union",           "kind",        "code",       "description", "work date",
    "time in",      "time out",        "hours",       "units",      "rate",        "unit rate",
    "base amount",  "unit amount",     "line amount", "amount 1",   "amount 2",    "line code",
    "source",       "closed",          "voided",      nullptr};

namespace {

namespace fn = payroll::file_number;
namespace lf = payroll::line_field;
namespace hf = payroll::header_field;
constexpr int16_t kTextField = 108;
constexpr size_t kEmployeeKeyLength = 6;
// Rows are gathered into a buffer of about this size before they are written.
constexpr size_t kWriteSize = 1 << 16;

// File handles, filled by open_files through the pointers in run's list; no record may be read
// before that.
struct Files {
  int16_t employees = -1, number_index = -1, pay_codes = -1, deductions = -1, headers = -1, lines = -1;
};

// Serves one run, since write_failed_ and the text maps are not reset. It holds the progress
// callback by reference, so that object must outlive it.
class Export {
 public:
  Export(const std::string& company, std::FILE* out, const std::function<void(const std::string&)>& progress)
      : company_(company), out_(out), progress_(progress) {}
  std::string run(const ExportChoice& choice);

 private:
  // Returns false only when a write has failed. A row that leaves the buffer below 65536 bytes
  // does not touch the stream, so an output error can surface many rows late.
  bool row(const std::vector<std::string>& cells) {
    kit::append_csv_row(buffer_, cells);
    return buffer_.size() < kWriteSize || flush();
  }
  // An empty buffer counts as written. The failure flag stays set, so a later call returns false
  // even if its own write succeeds; run relies on this.
  bool flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) write_failed_ = true;
    buffer_.clear();
    return !write_failed_;
  }
  std::string failed(const std::string& what) {
    return what + (message_.text().empty() ? "" : ": " + message_.text());
  }
  std::string read_counts(int16_t handle, files::FileHeader& counts);
  std::string table(const std::vector<kit::CsvColumn>& columns, int16_t handle, const char* what);
  std::string employees();
  std::string postings(const ExportChoice& choice);
  std::string description(bool deduction, int32_t code) const;

  std::string company_;
  std::FILE* out_;
  const std::function<void(const std::string&)>& progress_;
  std::string buffer_;
  bool write_failed_ = false;
  Files f_;
  kit::PayrollDecimals decimals_;
  std::map<int32_t, std::string> pay_code_texts_, deduction_texts_;
  kit::FirstMessage message_;
};

// Limits highest to capacity, so that the loops over records stop at the file's end: with highest
// 120 and capacity 100 they run from 1 to 100.
std::string Export::read_counts(int16_t handle, files::FileHeader& counts) {
  if (payroll::read_counts(handle, counts) != 0)
    return failed(storage::record_file_name(handle) + ": the header cannot be read");
  if (counts.highest > counts.capacity) counts.highest = counts.capacity;
  return "";
}

// The records in use of a file of the pay code or deduction kind, in record order.
std::string Export::table(const std::vector<kit::CsvColumn>& columns, int16_t handle, const char* what) {
  if (!row(kit::column_names(columns))) return "";
  files::FileHeader counts;
  if (std::string problem = read_counts(handle, counts); !problem.empty()) return problem;
  for (int32_t record = 1; record <= counts.highest; ++record) {
    int32_t number = record;
    if (storage::record_op(storage::kDataRecordType, number, handle, 'G') != 0)
      return failed(storage::record_file_name(handle) + ": " + what + " " + std::to_string(record) +
                    " cannot be read");
    if (payroll::buffer_holds_free_record(handle)) continue;
    std::vector<std::string> cells;
    for (const kit::CsvColumn& column : columns)
      cells.push_back(kit::cell_of(column, handle, record, decimals_));
    if (!row(cells)) return "";
  }
  return "";
}

// Employees in the order of their numbers, through the employee-number index.
std::string Export::employees() {
  const std::vector<kit::CsvColumn>& columns = kit::employee_columns();
  if (!row(kit::column_names(columns))) return "";
  uint8_t key[storage::kMaxKeyLength] = {};
  int16_t prefix = 0;
  int written = 0;
  for (;;) {
    // The first search has key length 0, the later ones the full length. The same key buffer goes
    // into each call so that the search moves on from the key before; changing it in between would
    // lose the place.
    const int32_t record = storage::index_find(key, prefix, 1, f_.number_index);
    prefix = storage::kMaxKeyLength;
    // Running out of keys is the normal end of the list; other results below 1 are failures.
    if (record == -storage::kKeyNotFound) return "";
    if (record <= 0) return failed(storage::record_file_name(f_.number_index) + ": the index cannot be read");
    int32_t number = record;
    if (storage::record_op(storage::kDataRecordType, number, f_.employees, 'G') != 0)
      return failed(storage::record_file_name(f_.employees) + ": employee record " + std::to_string(record) +
                    " cannot be read");
    std::vector<std::string> cells;
    for (const kit::CsvColumn& column : columns)
      cells.push_back(kit::cell_of(column, f_.employees, record, decimals_));
    if (!row(cells)) return "";
    if (++written % 1024 == 0) progress_("employees, " + std::to_string(written));
  }
}

// Looks up without adding an entry. A code with no text loaded gives an empty cell and does not
// stop the export.
std::string Export::description(bool deduction, int32_t code) const {
  const auto& texts = deduction ? deduction_texts_ : pay_code_texts_;
  const auto found = texts.find(code);
  return found == texts.end() ? "" : found->second;
}

// Walks the posting lines in record order and joins header, employee name and code description to
// each. Descriptions are loaded beforehand; header and name are kept from line to line and read
// again only when their number changes.
std::string Export::postings(const ExportChoice& choice) {
  std::vector<std::string> cells;
  for (const char* const* name = kPostingColumns; *name != nullptr; ++name) cells.emplace_back(*name);
  if (!row(cells)) return "";
  // The texts of the pay codes and deductions, each table read once.
  for (auto [handle, texts] :
       {std::pair{f_.pay_codes, &pay_code_texts_}, std::pair{f_.deductions, &deduction_texts_}}) {
    files::FileHeader counts;
    if (std::string problem = read_counts(handle, counts); !problem.empty()) return problem;
    for (int32_t record = 1; record <= counts.highest; ++record) {
      int32_t number = record;
      if (storage::record_op(storage::kDataRecordType, number, handle, 'G') != 0)
        return failed(storage::record_file_name(handle) + ": record " + std::to_string(record) +
                      " cannot be read");
      // The record number serves as the code: record 12 of the pay codes gives the text for pay
      // lines with code 12.
      if (!payroll::buffer_holds_free_record(handle))
        (*texts)[record] = kit::text_cell(payroll::text_field(handle, kTextField));
    }
  }
  int32_t zero = 0;
  bool minutes = false;
  // If the control record cannot be read, minutes stays false and hours are written as stored.
  if (storage::record_op(storage::kControlRecordType, zero, f_.employees, 'G') == 0)
    minutes =
        payroll::whole_field(f_.employees, payroll::control_field::kHoursAndMinutes, payroll::kControl) != 0;
  const auto decimal = [&](double hours) { return minutes ? audit::audit_hours_to_decimal(hours) : hours; };

  files::FileHeader counts, header_counts;
  if (std::string problem = read_counts(f_.lines, counts); !problem.empty()) return problem;
  if (std::string problem = read_counts(f_.headers, header_counts); !problem.empty()) return problem;
  int32_t header_in_buffer = -1;
  bool header_read = false;
  // The starting value differs from a blank number, so the first line that passes the filters
  // looks its employee up even when its number is blank.
  std::string employee_in_buffer = "\x01", name;
  for (int32_t record = 1; record <= counts.highest; ++record) {
    if (record % 4096 == 0)
      progress_("posting line " + std::to_string(record) + " of " + std::to_string(counts.highest));
    int32_t number = record;
    if (storage::record_op(storage::kDataRecordType, number, f_.lines, 'G') != 0)
      return failed(storage::record_file_name(f_.lines) + ": posting line " + std::to_string(record) +
                    " cannot be read");
    if (payroll::buffer_holds_free_record(f_.lines)) continue;
    const std::string employee = payroll::text_field(f_.lines, lf::kEmployeeNumber);
    // Compared as text, byte by byte, so both sides need the same blank padding: "001005" lies
    // between "001000" and "001999". Testing this first spares the header read for dropped lines.
    if (employee < choice.from_employee || employee > choice.to_employee) continue;
    // The line's posting, read with the waiting get (a station posting it holds it); a
    // line whose header number names no record of the file has none.
    const int32_t header = payroll::whole_field(f_.lines, lf::kHeader);
    if (header != header_in_buffer) {
      header_in_buffer = header;
      header_read = false;
      int32_t at = header;
      if (header > 0 && header <= header_counts.capacity) {
        if (storage::record_op(storage::kDataRecordType, at, f_.headers, 'G') != 0)
          return failed(storage::record_file_name(f_.headers) + ": posting " + std::to_string(header) +
                        " cannot be read");
        header_read = !payroll::buffer_holds_free_record(f_.headers);
      }
      // The buffer may still hold the previous posting or a free record, and the source field is
      // read from it below without asking header_read. Clearing it keeps another posting's source
      // out of this row.
      if (!header_read) storage::clear_record(storage::kDataRecordType, f_.headers);
    }
    // A line without a posting has date 0. It passes the default range, which starts at 0, but
    // drops out once from_date is 1 or more.
    const int32_t posting_date = header_read ? payroll::whole_field(f_.headers, hf::kPostingDate) : 0;
    if (posting_date < choice.from_date || posting_date > choice.to_date) continue;
    if (employee != employee_in_buffer) {
      employee_in_buffer = employee;
      uint8_t key[storage::kMaxKeyLength] = {};
      // The key is filled with blanks to 6 bytes, so "1005" is searched as "1005" and two blanks;
      // longer text is cut.
      std::memset(key, ' ', kEmployeeKeyLength);
      std::memcpy(key, employee.data(), std::min(employee.size(), kEmployeeKeyLength));
      int32_t found = storage::index_find(key, kEmployeeKeyLength, 0, f_.number_index);
      // A number missing from the index is no failure: the row gets an empty name.
      if (found < 0 && found != -storage::kKeyNotFound)
        return failed(storage::record_file_name(f_.number_index) + ": the index cannot be read");
      if (found > 0 && storage::record_op(storage::kDataRecordType, found, f_.employees, 'G') != 0)
        return failed(storage::record_file_name(f_.employees) + ": employee record " + std::to_string(found) +
                      " cannot be read");
      name =
          found > 0 ? kit::text_cell(payroll::text_field(f_.employees, payroll::employee_field::kName)) : "";
    }
    const bool deduction = payroll::whole_field(f_.lines, lf::kKind) != payroll::kPayLineKind;
    const int32_t code = payroll::whole_field(f_.lines, lf::kCode);
    // Kept as stored for the comparison with kVoidedSource below; only the cell goes through
    // text_cell.
    const std::string source = payroll::text_field(f_.headers, hf::kSource);
    const auto text = [&](int16_t handle, int16_t field) {
      return kit::text_cell(payroll::text_field(handle, field));
    };
    const auto real = [&](int16_t field, int decimals) {
      return kit::number_cell(payroll::real_field(f_.lines, field), decimals);
    };
    // These 12 cells, the 11 of either branch below and the last 4 match the 27 names of
    // kPostingColumns. A column added in one branch needs its counterpart in the other and in the
    // header row, or values shift under wrong names.
    cells = {kit::date_cell(posting_date),
             text(f_.lines, lf::kEmployeeNumber),
             name,
             text(f_.lines, lf::kDepartment),
             text(f_.lines, lf::kWorkOrder),
             text(f_.lines, lf::kJobCode),
             text(f_.lines, lf::kCompensationCode),
             kit::whole_cell(payroll::whole_field(f_.lines, lf::kUnion)),
             deduction ? "deduction" : "pay",
             kit::whole_cell(code),
             description(deduction, code),
             kit::date_cell(payroll::whole_field(f_.lines, lf::kWorkDate))};
    if (deduction) {
      cells.insert(cells.end(), 9, "");
      cells.push_back(real(lf::kAmount1, decimals_.amount));
      cells.push_back(real(lf::kAmount2, decimals_.amount));
    } else {
      const audit::PayFigures pay =
          audit::pay_line_figures(f_.lines, minutes, audit::LineRounding::kTotalsOnly);
      const auto hours = [&](int16_t field) {
        return kit::number_cell(decimal(payroll::real_field(f_.lines, field)), 4);
      };
      cells.insert(cells.end(),
                   {hours(lf::kTimeIn), hours(lf::kTimeOut), kit::number_cell(decimal(pay.hours), 4),
                    kit::number_cell(pay.units, 3), real(lf::kRate, decimals_.rate),
                    real(lf::kUnitRate, decimals_.rate), kit::number_cell(pay.base, decimals_.amount),
                    kit::number_cell(pay.unit_amount, decimals_.amount),
                    kit::number_cell(pay.line_amount, decimals_.amount), "", ""});
    }
    cells.insert(cells.end(),
                 {kit::whole_cell(payroll::whole_field(f_.lines, lf::kLineCode)), kit::text_cell(source),
                  header_read && payroll::whole_field(f_.headers, hf::kClosed) != 0 ? "Y" : "N",
                  source == payroll::kVoidedSource ? "Y" : "N"});
    if (!row(cells)) return "";
  }
  return "";
}

// After a successful open every path runs on to close_files, so problems are collected, not
// returned at once. When a read fails midway, blocks already written stay in the output and rows
// still in the buffer are dropped.
std::string Export::run(const ExportChoice& choice) {
  // Read only, shared: stations work on beside the export.
  storage::FileListEntry list[] = {{-fn::kEmployees, 1, 0, &f_.employees},
                                   {-fn::kEmployeeNumberIndex, 1, 0, &f_.number_index},
                                   {-fn::kPayCodes, 1, 0, &f_.pay_codes},
                                   {-fn::kDeductions, 1, 0, &f_.deductions},
                                   {-fn::kHeaders, 1, 0, &f_.headers},
                                   {-fn::kLines, 1, 0, &f_.lines},
                                   {0, 0, 0, nullptr}};
  if (storage::open_files("ZPAY", company_.c_str(), list) != 0)
    return failed("the payroll files of company " + company_ + " cannot be opened");
  std::string problem;
  // All three column lists are checked before the first row, whichever list was asked for; a later
  // finding replaces an earlier one.
  const auto check_columns = [&](const std::vector<kit::CsvColumn>& columns, int16_t handle) {
    if (const kit::CsvColumn* missing = kit::column_not_in_dictionary(columns, handle))
      problem = "the dictionary of company " + company_ + " has no field " + std::to_string(missing->field) +
                " (" + missing->name + ") in " + storage::record_file_name(handle);
  };
  check_columns(kit::employee_columns(), f_.employees);
  check_columns(kit::pay_code_columns(), f_.pay_codes);
  check_columns(kit::deduction_columns(), f_.deductions);
  decimals_ = kit::read_payroll_decimals(f_.employees);
  if (!problem.empty()) {
  } else if (choice.list == "postings") {
    problem = postings(choice);
  } else if (choice.list == "employees") {
    problem = employees();
  } else if (choice.list == "paycodes") {
    problem = table(kit::pay_code_columns(), f_.pay_codes, "pay code");
  } else {
    // Any name not matched above ends up here, so the caller must have checked it, as zpayexport
    // does.
    problem = table(kit::deduction_columns(), f_.deductions, "deduction");
  }
  // fwrite may leave data in the stream's own buffer, so without fflush an error there would go
  // unseen.
  if (problem.empty() && (!flush() || std::fflush(out_) != 0)) problem = "the output cannot be written";
  storage::close_files(list);
  return problem;
}

}  // namespace

// progress must hold a callable function, as it is called without a test.
std::string export_list(const std::string& company, const ExportChoice& choice, std::FILE* out,
                        const std::function<void(const std::string&)>& progress) {
  return Export(company, out, progress).run(choice);
}

}  // namespace tools
