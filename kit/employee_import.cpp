// Importing employees from CSV (see employee_import.h).
#include "kit/employee_import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "kit/cp437_text.h"
#include "kit/csv_table.h"
#include "kit/first_message.h"
#include "kit/payroll_csv.h"
#include "kit/tool_installation.h"
#include "platform/progress_line.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/arena.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/record_holder.h"
#include "storage/undo_journal.h"

namespace kit {
namespace {

namespace ef = payroll::employee_field;
namespace fn = payroll::file_number;

// The index lookups pad their text to these lengths, so each must equal the key length of the
// index it is used with.
constexpr size_t kEmployeeKeyLength = 6;
constexpr size_t kDepartmentKeyLength = 8;
constexpr size_t kCodeKeyLength = 6;
constexpr int kHighestPayType = 4;
constexpr int kLastDayOfWeek = 6;

// The handles start at -1 and are filled in by open_files through the pointers in the list that
// run() builds.
struct Files {
  int16_t employees = -1, number_index = -1, name_index = -1, pay_codes = -1;
  int16_t codes = -1, code_index = -1, departments = -1, department_index = -1;
};

// The record whose key, blank-padded to `length`, is `text`; 0 when none.
int32_t find_key(int16_t index, const std::string& text, size_t length) {
  // Blank padding makes a short text match the stored key: "412" with length 6 is looked up as
  // "412" and three blanks. Text longer than the key is cut to `length`, so the copy can't run
  // past it.
  uint8_t key[storage::kMaxKeyLength] = {};
  std::memset(key, ' ', length);
  std::memcpy(key, text.data(), std::min(text.size(), length));
  const int32_t found = storage::index_find(key, static_cast<int16_t>(length), 0, index);
  // Callers test for 0 alone, so a negative result is folded into "none" here.
  return found > 0 ? found : 0;
}

// An empty string counts as blank too, which is how a number that was never set is recognised in
// check_row.
bool blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// Trims blanks at both ends and lowers the case, so that a header cell " Employee Number "
// compares equal to "employee number". A name of blanks only gives an empty string. The cast to
// unsigned char is needed because tolower is undefined for negative values.
std::string folded(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  std::string out(first == std::string_view::npos ? "" : name.substr(first, last - first + 1));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string lines_of(const CsvRow& row) {
  return row.first_line == row.last_line
             ? "line " + std::to_string(row.first_line)
             : "lines " + std::to_string(row.first_line) + "-" + std::to_string(row.last_line);
}

// One employee of the file, checked.
struct Employee {
  // Points into the table that run() holds, so it is good only while run() is under way.
  const CsvRow* row = nullptr;
  std::string number;  // in the code page, as keyed
  std::string shown;   // as the file has it
  int32_t record = 0;  // on file; 0 to be added
  // The column pointers point into the list employee_columns() gives, which has to outlive the
  // import. The employee number itself is among these values, so adding a record fills its key
  // field as well.
  std::vector<std::pair<const CsvColumn*, CellValue>> values;
};

// The results of the checks pile up in the members, so an object serves one run; import_employees
// makes a new one for each call.
class Import {
 public:
  Import(std::string file, const std::string& company) : file_(std::move(file)), company_(company) {}

  ImportRun run(bool dry_run);

 private:
  void refuse(const CsvRow& row, const std::string& column, const std::string& reason) {
    // Cells and rows are counted apart: a row with two bad cells adds 2 here but one entry to the
    // set, which is keyed by the row's first line. The cell count decides whether anything is
    // written, the row count is only reported.
    ++bad_cells_;
    bad_rows_.insert(row.first_line);
    // Cells are outside input: shown, never sent to the terminal as they are.
    out_.lines.push_back(shown_text(file_ + " " + lines_of(row) +
                                    (column.empty() ? "" : ", column \"" + column + "\"") + ": " + reason));
  }
  // The columns of the header row, by cell; false when any is refused.
  bool read_header(const CsvRow& header);
  // The checks of a value against the company's tables.
  std::string table_problem(const CsvColumn& column, const CellValue& value);
  void check_row(const CsvRow& row);
  int16_t write(const Employee& employee, platform::ProgressLine& progress);

  std::string file_;
  std::string company_;
  ImportRun out_;
  Files f_;
  // Read from the employee file once it is open, and needed before the first checked_cell call.
  PayrollDecimals decimals_;
  int32_t pay_code_capacity_ = 0;
  // Indexed by cell position. An unknown header cell leaves a null pointer, but then read_header
  // returns false and run() checks no rows, so check_row may dereference each entry.
  std::vector<const CsvColumn*> columns_;
  // Rows with bad cells can be in here too; they are never written, because run() stops when
  // bad_cells_ is not 0.
  std::vector<Employee> employees_;
  // Keyed by the number as checked_cell gives it, not as typed, so two spellings that come to the
  // same key are found as duplicates.
  std::map<std::string, int> line_of_number_;
  std::set<int> bad_rows_;
  int bad_cells_ = 0;
};

// Goes on after a bad column so that one run reports all of them. It is called before any row is
// checked, so bad_cells_ at the end counts header problems alone.
bool Import::read_header(const CsvRow& header) {
  // Spreadsheets of some countries separate cells with semicolons.
  if (header.cells.size() == 1 && header.cells[0].find(';') != std::string::npos) {
    // Returning at once spares the user the unknown column and missing number messages that the
    // single cell would also cause.
    refuse(header, "",
           "the header row is one cell with semicolons in it: the file needs commas between cells");
    return false;
  }
  const std::vector<CsvColumn>& known = employee_columns();
  bool has_number = false;
  for (size_t i = 0; i < header.cells.size(); ++i) {
    const std::string name = folded(header.cells[i]);
    const CsvColumn* column = nullptr;
    for (const CsvColumn& c : known)
      if (folded(c.name) == name) column = &c;
    if (column == nullptr) {
      std::string all;
      for (const CsvColumn& c : known) all += (all.empty() ? "" : ", ") + std::string(c.name);
      refuse(header, header.cells[i], "no column of the employee list (" + all + ")");
    } else if (std::find(columns_.begin(), columns_.end(), column) != columns_.end()) {
      refuse(header, header.cells[i], "the column is there twice");
    }
    if (column != nullptr && column->field == ef::kNumber) has_number = true;
    // Pushed even when null, so that entry i stays the column of cell i.
    columns_.push_back(column);
  }
  if (!has_number) refuse(header, "", "no column \"employee number\", by which employees are found");
  return bad_cells_ == 0;
}

// Returns an empty string when the value is acceptable. It expects a value that checked_cell has
// passed, and looks only at the fields that have a table or a fixed range; other columns fall
// through to the end.
std::string Import::table_problem(const CsvColumn& column, const CellValue& value) {
  const int16_t field = column.field;
  // Drops the padding blanks for the message. For text of blanks only, find_last_not_of gives
  // npos, and adding 1 wraps to 0, which yields an empty string.
  const auto text = [&] { return value.text.substr(0, value.text.find_last_not_of(' ') + 1); };
  if (field == ef::kPayType && (value.whole < 1 || value.whole > kHighestPayType))
    return std::to_string(value.whole) + " is no pay type: 1 to 4";
  if (field == ef::kFirstWorkDay && value.whole > kLastDayOfWeek)
    return std::to_string(value.whole) + " is no day of the week: 0 to 6";
  // A blank department is accepted without a lookup, as is a blank compensation code below.
  if (field == ef::kDepartment && !blank(value.text) &&
      find_key(f_.department_index, value.text, kDepartmentKeyLength) == 0)
    return "department \"" + text() + "\" is not in the department table";
  if (field == ef::kCompensationCode && !blank(value.text) &&
      find_key(f_.code_index, value.text, kCodeKeyLength) == 0)
    return "workers' compensation code \"" + text() + "\" is not in the code table";
  // Unions share the code index with the compensation codes, under keys with a "~~~" prefix: union
  // 7 is looked up as "~~~007", which fills the six characters of the key. 0 is not looked up.
  if (field == ef::kUnion && value.whole != 0) {
    char key[8];
    std::snprintf(key, sizeof key, "~~~%03d", value.whole);
    if (find_key(f_.code_index, key, kCodeKeyLength) == 0)
      return "union " + std::to_string(value.whole) + " is not in the code table";
  }
  // A pay code is the record number in the pay code file, so it has to lie within the capacity and
  // its record has to be in use. The range is tested first, so record_in_use is never asked about
  // a record outside the file. 0 passes.
  for (const payroll::StandingSlotFields& slot : payroll::kStandingSlotFields) {
    if (field != slot.pay_code || value.whole == 0) continue;
    if (value.whole < 0 || value.whole > pay_code_capacity_ ||
        storage::record_in_use(value.whole, f_.pay_codes) != storage::kRecordInUse)
      return "pay code " + std::to_string(value.whole) + " is not in the pay code table";
  }
  return "";
}

void Import::check_row(const CsvRow& row) {
  // Cells are matched to columns by position, so with a differing count no cell can be trusted to
  // belong to its column; the row gets this one message and its cells are not looked at.
  if (row.cells.size() != columns_.size()) {
    refuse(row, "",
           std::to_string(row.cells.size()) + " cells, where the header row has " +
               std::to_string(columns_.size()) + " columns");
    return;
  }
  Employee employee;
  employee.row = &row;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const CsvColumn& column = *columns_[i];
    std::string problem;
    std::optional<CellValue> value = checked_cell(column, row.cells[i], f_.employees, decimals_, problem);
    // The tables are consulted only for a value that passed the cell's own check, so a cell gets
    // one reason at most from the two.
    if (value && problem.empty()) problem = table_problem(column, *value);
    if (!value || !problem.empty()) {
      refuse(row, column.name, problem);
      // Carries on with the next cell, so that all problems of a row are listed in one run.
      continue;
    }
    if (column.field == ef::kNumber) {
      employee.number = value->text;
      employee.shown = row.cells[i];
      if (blank(employee.number)) {
        refuse(row, column.name, "an employee needs a number");
      } else if (auto seen = line_of_number_.find(employee.number); seen != line_of_number_.end()) {
        refuse(row, column.name,
               "employee number " + row.cells[i] + " is on line " + std::to_string(seen->second) + " too");
      } else {
        // Only the first row with a number is remembered, so each later duplicate is reported
        // against that first line.
        line_of_number_[employee.number] = row.first_line;
      }
    }
    employee.values.emplace_back(&column, std::move(*value));
  }
  // Looked up after the loop because the number column may stand anywhere in the row. A record
  // left at 0 makes write() add the employee.
  if (!blank(employee.number))
    employee.record = find_key(f_.number_index, employee.number, kEmployeeKeyLength);
  employees_.push_back(std::move(employee));
}

// Each employee is one change of the station's undo journal: whole or not at all, also
// across the death of the process.
int16_t Import::write(const Employee& employee, platform::ProgressLine& progress) {
  // A copy, since record_op is given the variable in both branches while the employee is const.
  int32_t record = employee.record;
  if (record == 0) {
    // A new employee has no record that others could hold, so no lock is taken here. The buffer is
    // cleared first so that columns the file lacks don't carry over values from the employee
    // before.
    storage::Change change;
    storage::clear_record(storage::kDataRecordType, f_.employees);
    for (const auto& [column, value] : employee.values)
      if (const int16_t status = put_cell(*column, value, f_.employees); status != 0) return status;
    const int16_t status = storage::record_op(storage::kDataRecordType, record, f_.employees, 'A');
    // The change is completed only after the add succeeded; every earlier return leaves it
    // uncompleted.
    return status != 0 ? status : change.complete();
  }
  // The employee's record is held while it changes, as the posting programs hold it
  // while they post, with this console's mark, so that a station refused it is told
  // which console holds it; a station that holds it is waited for, before the change
  // begins (a change holds the employee file's header and the indexes' first nodes).
  int16_t status;
  // Only kLocked is waited out, for as long as it lasts. Any other failure leaves the loop and
  // returns below without a hold to release.
  while ((status = storage::hold_record(record, f_.employees)) == storage::kLocked) {
    const int16_t console = storage::record_holder(record, f_.employees);
    progress.update("zpaykit: waiting for employee " + shown_text(employee.shown) + ", which " +
                    (console >= 0 ? "console " + std::to_string(console) : std::string("another station")) +
                    " holds");
    std::this_thread::sleep_for(storage::kLockedRecordPause);
  }
  if (status != 0) return status;
  {
    // The inner block ends the change before the record is released, so no other station can take
    // the record while the change is still open.
    storage::Change change;
    // The record is read into the buffer before the cells are put, which is what keeps the fields
    // that the file has no column for.
    status = storage::record_op(storage::kDataRecordType, record, f_.employees, 'G');
    // After the first failure the remaining steps are skipped but not returned from, so that
    // control still reaches release_record.
    for (const auto& [column, value] : employee.values)
      if (status == 0) status = put_cell(*column, value, f_.employees);
    if (status == 0) status = storage::record_op(storage::kDataRecordType, record, f_.employees, 'P');
    if (status == 0) status = change.complete();
  }
  storage::release_record(record, f_.employees);
  return status;
}

// Everything that can be refused without the payroll files is settled before they are opened, so
// the early returns have nothing to close. Then all rows are checked, and only if no line was
// collected does the writing loop start.
ImportRun Import::run(bool dry_run) {
  if (const std::string problem = installation_problem("zpaykit"); !problem.empty()) return {2, {problem}};
  // Binary mode hands read_csv the bytes as they are, without line end translation.
  std::ifstream in(file_, std::ios::binary);
  if (!in) return {2, {file_ + " cannot be read"}};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {2, {file_ + " cannot be read"}};
  const CsvTable table = read_csv(text);
  if (!table.error.empty()) return {1, {file_ + " " + table.error + "; nothing written"}};
  if (table.rows.empty()) return {1, {file_ + " holds no header row; nothing written"}};

  // Made before the files are opened, since its text explains a failed open as well as later
  // failures.
  FirstMessage message;
  // The import writes as a station does, with the undo journal of its console
  // (TERMNO), which opening the files opens, rolling back what dead stations left; a
  // dry run writes nothing at all.
  storage::set_station_journal_wanted(!dry_run);
  // The entry with file number 0 ends the list. The same list is handed to close_files, so it
  // stays in scope until the end.
  storage::FileListEntry list[] = {{-fn::kEmployees, 0, 0, &f_.employees},
                                   {-fn::kEmployeeNumberIndex, 0, 0, &f_.number_index},
                                   {-fn::kEmployeeNameIndex, 0, 0, &f_.name_index},
                                   {-fn::kPayCodes, 1, 0, &f_.pay_codes},
                                   {-fn::kCodeTable, 1, 0, &f_.codes},
                                   {-fn::kCodeIndex, 1, 0, &f_.code_index},
                                   {-fn::kDepartments, 1, 0, &f_.departments},
                                   {-fn::kDepartmentIndex, 1, 0, &f_.department_index},
                                   {0, 0, 0, nullptr}};
  if (storage::open_files("ZPAY", company_.c_str(), list) != 0)
    return {2, {"the payroll files of company " + company_ + " cannot be opened: " + message.text()}};
  // Every return after a successful open goes through here; a plain return would leave the files
  // open.
  const auto finish = [&](ImportRun run) {
    storage::close_files(list);
    runtime::arena_reset();
    return run;
  };
  if (const CsvColumn* missing = column_not_in_dictionary(employee_columns(), f_.employees))
    return finish({2,
                   {"the dictionary of company " + company_ + " has no field " +
                    std::to_string(missing->field) + " (" + missing->name + ") in the employee file"}});
  decimals_ = read_payroll_decimals(f_.employees);
  files::FileHeader counts;
  if (payroll::read_counts(f_.pay_codes, counts) != 0)
    return finish({2, {"the pay code table cannot be read: " + message.text()}});
  pay_code_capacity_ = counts.capacity;

  if (read_header(table.rows[0]))
    for (size_t r = 1; r < table.rows.size(); ++r) check_row(table.rows[r]);
  int added = 0;
  for (const Employee& e : employees_) added += e.record == 0 ? 1 : 0;
  const int updated = static_cast<int>(employees_.size()) - added;
  // Room is checked for all additions together, before the first write: with a capacity of 500 and
  // 498 in use, 3 additions are refused, as 3 is more than 2. Updates need no room.
  if (bad_cells_ == 0 && payroll::read_counts(f_.employees, counts) == 0 &&
      added > counts.capacity - counts.in_use)
    out_.lines.push_back(file_ + ": " + std::to_string(added) +
                         " employees to add, where the employee file has room for " +
                         std::to_string(counts.capacity - counts.in_use) + "; nothing written");
  if (bad_cells_ != 0)
    out_.lines.push_back(file_ + ": " + std::to_string(bad_rows_.size()) +
                         (bad_rows_.size() == 1 ? " row" : " rows") + " refused; nothing written");
  // Any collected line means refusal, so nothing that is merely informative may be put into
  // out_.lines before this point.
  if (!out_.lines.empty()) return finish({1, out_.lines});
  const std::string counted = std::to_string(added) + " added, " + std::to_string(updated) + " updated";
  // Returns ahead of the journal check, because a dry run asked for no journal.
  if (dry_run)
    return finish({0,
                   {file_ + ": every row can be imported into company " + company_ + " (" + counted +
                    "); nothing written (--dry-run)"}});

  // Without its journal an employee cut short by the death of the process would stay
  // half written.
  if (storage::station_journal_path().empty()) {
    const char* termno = std::getenv("TERMNO");
    return finish({2,
                   {"the undo journal of console " + std::string(termno != nullptr ? termno : "0") +
                    " cannot be opened (does a station run there?): nothing written; TERMNO chooses another "
                    "console"}});
  }
  platform::ProgressLine progress;
  int written = 0;
  for (const Employee& employee : employees_) {
    // Cleared for each employee, so that a failure is explained by its own message; when there is
    // none, the status number is shown.
    message.clear();
    if (const int16_t status = write(employee, progress); status != 0) {
      progress.finish();
      return finish(
          {1,
           {shown_text(file_ + " " + lines_of(*employee.row) + ": employee " + employee.shown) +
            " could not be written (" +
            (message.text().empty() ? "status " + std::to_string(status) : message.text()) + "); the " +
            std::to_string(written) + " employees before it are written, the rest not"}});
    }
    // Employees are written in file order, so on a failure this count says exactly how many rows
    // from the top are done.
    ++written;
    if (written % 256 == 0)
      progress.update("zpaykit: importing " + file_ + ": " + std::to_string(written) + " of " +
                      std::to_string(employees_.size()));
  }
  progress.finish();
  return finish({0, {"imported " + file_ + " into company " + company_ + ": " + counted}});
}

}  // namespace

ImportRun import_employees(const std::string& csv_file, const std::string& company, bool dry_run) {
  return Import(csv_file, company).run(dry_run);
}

}  // namespace kit
