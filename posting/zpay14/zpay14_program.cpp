// Post Payroll's frame (see zpay14_program.h).
#include "posting/zpay14/zpay14_program.h"

#include <cctype>
#include <cstring>
#include <string>

#include "console/station_record.h"
#include "dialogs/menu.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "forms/selection_list.h"
#include "posting/zpay14/lines/deduction_line_entry.h"
#include "posting/zpay14/lines/pay_line_entry.h"
#include "posting/zpay14/post_payroll_screens.h"
#include "payroll/hours_kinds.h"
#include "payroll/payroll_fields.h"
#include "payroll/posting_header.h"
#include "payroll/record_fields.h"
#include "runtime/big_endian.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/record_holder.h"
#include "storage/undo_journal.h"
#include "values/calendar.h"

namespace posting {

using namespace payroll::fields;
namespace {

using namespace post_form;

constexpr size_t kNumberLength = 6;
constexpr size_t kNameLength = 29;

// The frame's form variables: the posting date and the employee lookup items.
struct FrameVariables {
  double posting_date = 0;
  char employee_number[kNumberLength + 1] = "";
  char employee_name[kNameLength + 1] = "";
};
FrameVariables frame;

// The program's state, kept while it runs (a new run of the program starts afresh).
PostPayroll state;

// The employee chosen last, whose successor an empty lookup shows.
struct LastEmployee {
  int32_t record = 0;
  std::string number;
  std::string name;
};
LastEmployee last_employee;

// ---- Start-up ----

int16_t open_program_files(PostPayroll& s) {
  static constexpr int16_t kFiles[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  static int16_t handles[std::size(kFiles)];
  static storage::FileListEntry list[std::size(kFiles) + 1];
  for (size_t i = 0; i < std::size(kFiles); ++i) list[i] = {kFiles[i], 0, 0, &handles[i]};
  list[std::size(kFiles)] = {0, 0, 0, nullptr};
  const int16_t status = storage::open_files("ZPAY", runtime::program_context().company_code, list);
  if (status != 0) return status;
  auto handle = [&](int16_t file) {
    for (size_t i = 0; i < std::size(kFiles); ++i)
      if (kFiles[i] == file) return handles[i];
    return int16_t{-1};
  };
  s.files.chains.employees = handle(file_number::kEmployees);
  s.files.chains.headers = handle(file_number::kHeaders);
  s.files.chains.lines = handle(file_number::kLines);
  s.files.number_index = handle(file_number::kEmployeeNumberIndex);
  s.files.name_index = handle(file_number::kEmployeeNameIndex);
  s.files.pay_codes = handle(file_number::kPayCodes);
  s.files.deductions = handle(file_number::kDeductions);
  s.files.codes = handle(file_number::kCodeTable);
  s.files.code_index = handle(file_number::kCodeIndex);
  s.files.department_index = handle(file_number::kDepartmentIndex);
  return payroll::load_chain_limits(s.files.chains);
}

// The capacity of a table (field 3 of its control record): its highest record number.
int32_t highest_record(int16_t handle) {
  int32_t record = 0;
  if (storage::record_op(payroll::kControl, record, handle, 'G') != 0) return 0;
  return payroll::whole_field(handle, counts_field::kCapacity, payroll::kControl);
}

int16_t read_control(PostPayroll& s) {
  PostPayrollControl& c = s.control;
  const int16_t employees = s.files.chains.employees;
  const int16_t status = read_payroll_control(employees, PostingProgram::interactive, c.payroll);
  if (status != 0) return status;
  c.minimum_wage = payroll::real_field(employees, control_field::kMinimumWage, payroll::kControl);
  for (int type = 0; type < 4; ++type)
    c.overtime_rules[type] = payroll::char_field(
        employees, static_cast<int16_t>(control_field::kOvertimeRule1 + type), payroll::kControl);
  c.prorate_salary =
      payroll::char_field(employees, control_field::kSalaryProration, payroll::kControl) == 'Y';
  c.decimals_table[0] = c.payroll.rate_decimals;
  c.decimals_table[1] = c.payroll.amount_decimals;
  c.decimals_table[2] = c.payroll.quantity_decimals;
  c.decimals_table[3] = 0;
  c.decimals_table[4] = c.payroll.calendar.period_decimals;
  c.highest_pay_code = highest_record(s.files.pay_codes);
  c.highest_deduction = highest_record(s.files.deductions);
  return 0;
}

int16_t bind_frame_variables() {
  int16_t status = forms::bind_variable('S', kPostingDate, 1, &frame.posting_date);
  if (status == 0) status = forms::bind_variable('S', kEmployeeNumber, 1, frame.employee_number);
  if (status == 0) status = forms::bind_variable('S', kEmployeeName, 1, frame.employee_name);
  if (status == 0) status = bind_screen_variables();
  return status;
}

void paint_pay_screens() {
  forms::paint_form(kPayCode);
  forms::paint_form(kPayCaptions);
  if (state.show_status) forms::paint_form(kStatus);
  show_column_labels("", "Unit");
}

// ---- The employee ----

void release_employee(PostPayroll& s) {
  if (s.employee.record > 0) storage::release_record(s.employee.record, s.files.chains.employees);
  s.employee.record = 0;
  s.header = -1;
}

// The employee's values, from file 01's buffer.
void take_employee_fields(PostPayroll& s, int32_t record) {
  const int16_t employees = s.files.chains.employees;
  ChosenEmployee& e = s.employee;
  e = ChosenEmployee{};
  static_cast<payroll::EmployeeRecord&>(e) = payroll::read_employee(employees, record);
  e.standard_hours = hours_to_decimal(s.control.payroll.hours, e.slots[0].hours);
  const char rule = e.pay_type >= 1 && e.pay_type <= 4 ? s.control.overtime_rules[e.pay_type - 1] : ' ';
  e.rule = overtime_rule_of(rule);
}

// Locks and reads the employee; 0 when it is the entry run's employee now.
// `found` is the employee's number or name as the lookup found it: an employee another
// station holds is named by it and by the console that holds it ("Record in use at
// another station: console 3, employee 001004"), not by the employee file.
int16_t take_employee(PostPayroll& s, int32_t record, const std::string& found) {
  const int16_t employees = s.files.chains.employees;
  int16_t status = storage::hold_record(record, employees);
  if (status == storage::kLocked && !found.empty()) {
    const int16_t console = storage::record_holder(record, employees);
    // The console first: a long name may be cut at the end of the message's line.
    const std::string at = console >= 0 ? "console " + std::to_string(console) + ", " : "";
    return dialogs::show_message(post_location::kEmployee, status, (at + "employee " + found).c_str());
  }
  if (status != 0) {
    return dialogs::show_message(post_location::kEmployee, status,
                                 storage::record_file_name(employees).c_str());
  }
  status = payroll::read_record(employees, record, 'g');
  if (status == 0 && payroll::buffer_holds_free_record(employees)) {
    status = dialogs::show_message(post_location::kEmployee, post_message::kNotFound);
  }
  if (status != 0) {
    storage::release_record(record, employees);
    return status;
  }
  take_employee_fields(s, record);
  put_variable_text(frame.employee_number, sizeof frame.employee_number, s.employee.number);
  put_variable_text(frame.employee_name, sizeof frame.employee_name, s.employee.name);
  forms::show_form_fields(kEmployeeNumber, 0);
  forms::show_form_fields(kEmployeeName, 0);
  last_employee = {record, s.employee.number, s.employee.name};
  if (payroll::trimmed_text_field(employees, employee_field::kStatus) == "I") {
    dialogs::show_message(post_location::kEmployee, post_message::kEmployeeInactive);
    release_employee(s);
    return post_message::kEmployeeInactive;
  }
  s.header = -1;
  s.screen_row = 1;
  return 0;
}

// The record the look-up list chose, when the item still holds its code.
int32_t chosen_from_list(const PostPayroll& s, const std::string& typed) {
  const int32_t chosen = forms::last_selected_record();
  if (chosen <= 0) return 0;
  const int16_t employees = s.files.chains.employees;
  if (payroll::read_record(employees, chosen) != 0 || payroll::buffer_holds_free_record(employees)) return 0;
  const std::string code = payroll::trimmed_text_field(
      employees, s.lookup_by_name ? employee_field::kName : employee_field::kNumber);
  return code == typed ? chosen : 0;
}

bool same_letters(const uint8_t* key, const std::string& typed) {
  for (size_t i = 0; i < typed.size(); ++i) {
    if (std::toupper(key[i]) != std::toupper(static_cast<unsigned char>(typed[i]))) return false;
  }
  return true;
}

// The first key, in key order, that begins with the typed text in whatever case either
// is written: the field shows and passes its text in capitals, the file keeps names as
// the installation wrote them ("Hand, Daily Hours"). Only the keys under the two cases
// of the first character are read. The record number (its key in `key`), or what
// index_find gave for the last search.
int32_t find_beginning(int16_t index, const std::string& typed, uint8_t (&key)[storage::kMaxKeyLength]) {
  const auto first = static_cast<unsigned char>(typed[0]);
  const unsigned char upper = static_cast<unsigned char>(std::toupper(first));
  const unsigned char lower = static_cast<unsigned char>(std::tolower(first));
  const int initials = upper == lower ? 1 : 2;
  int32_t found = -storage::kKeyNotFound;
  for (int n = 0; n < initials; ++n) {
    const unsigned char initial = n == 0 ? upper : lower;
    // The initial followed by zero bytes: the first key after it is the initial's first.
    std::memset(key, 0, sizeof key);
    key[0] = initial;
    for (found = storage::index_find(key, storage::kMaxKeyLength, 1, index); found > 0 && key[0] == initial;
         found = storage::index_find(key, storage::kMaxKeyLength, 1, index)) {
      if (same_letters(key, typed)) return found;
    }
    if (found < 0 && found != -storage::kKeyNotFound) return found;
  }
  return found > 0 ? -storage::kKeyNotFound : found;
}

// The employee of the typed beginning of a key, or the one after the last employee for
// an empty entry; 0 when none (after message 5 or 33).
int32_t search_employee(const PostPayroll& s, char* item, size_t item_size) {
  const bool by_name = s.lookup_by_name;
  const int16_t index = by_name ? s.files.name_index : s.files.number_index;
  const size_t length = by_name ? kNameLength : kNumberLength;
  uint8_t key[storage::kMaxKeyLength] = {};
  const std::string typed(runtime::trim_trailing(item));
  int32_t found = 0;
  if (typed.empty()) {
    if (last_employee.record > 0) {
      const std::string& text = by_name ? last_employee.name : last_employee.number;
      std::memset(key, ' ', length);
      std::memcpy(key, text.data(), text.size() < length ? text.size() : length);
      runtime::put_be32(key + length, last_employee.record);
    }
    found = storage::index_find(key, storage::kMaxKeyLength, 1, index);
  } else {
    found = find_beginning(index, typed.substr(0, length), key);
  }
  // A damaged index (or a failed read of it) is not an employee that is not there:
  // it is said with the index file's name.
  if (found < 0 && found != -storage::kKeyNotFound) {
    dialogs::show_message(post_location::kEmployee, static_cast<int16_t>(-found),
                          storage::record_file_name(index).c_str());
    return 0;
  }
  if (found <= 0) {
    dialogs::show_message(post_location::kEmployee,
                          typed.empty() ? post_message::kNoNextRecord : post_message::kNotFound);
    return 0;
  }
  put_variable_text(item, item_size, std::string(reinterpret_cast<const char*>(key), length));
  return found;
}

// Stage 2: 0 when an employee is chosen and locked, 45 back to the posting date.
int16_t choose_employee(PostPayroll& s) {
  for (;;) {
    const uint8_t form = s.lookup_by_name ? kEmployeeName : kEmployeeNumber;
    char* item = s.lookup_by_name ? frame.employee_name : frame.employee_number;
    const size_t item_size = s.lookup_by_name ? sizeof frame.employee_name : sizeof frame.employee_number;
    // Nothing of the last employee stays: both lookup items start empty.
    frame.employee_number[0] = frame.employee_name[0] = '\0';
    forms::blank_form_fields(s.lookup_by_name ? kEmployeeNumber : kEmployeeName, 0);
    forms::show_form_fields(form, 0);
    forms::last_selected_record() = 0;
    int16_t position = 0;
    const int16_t status = forms::enter_form(form, 0, position);
    if (status == forms::kBack) {
      frame.employee_number[0] = frame.employee_name[0] = '\0';
      forms::blank_form_fields(kEmployeeNumber, 0);
      forms::blank_form_fields(kEmployeeName, 0);
      return forms::kBack;
    }
    if (status != 0) continue;
    if (position == forms::kJumpAlone) {
      s.lookup_by_name = !s.lookup_by_name;
      continue;
    }
    const std::string typed(runtime::trim_trailing(item));
    int32_t record = typed.empty() ? 0 : chosen_from_list(s, typed);
    if (record == 0) record = search_employee(s, item, item_size);
    if (record > 0 && take_employee(s, record, std::string(runtime::trim_blanks(item))) == 0) return 0;
  }
}

// ---- The posting date ----

int32_t date_of_day() {
  const std::string text(console::station_text(console::station::kDateOfDay, console::station::kDateSize));
  return values::date_to_days(text.c_str());
}

// Stage 1: 0 with the posting date taken and stored, 45 back to the menu.
int16_t choose_posting_date(PostPayroll& s) {
  const int16_t headers = s.files.chains.headers;
  const int32_t offered = payroll::last_posting_date(headers);
  frame.posting_date = offered != 0 ? offered : date_of_day();
  for (;;) {
    forms::show_form_fields(kPostingDate, 0);
    int16_t position = 0;
    const int16_t status = forms::enter_form(kPostingDate, 0, position);
    if (status == forms::kBack) {
      forms::blank_form_fields(kPostingDate, 0);
      return forms::kBack;
    }
    if (status != 0) continue;
    const double date = frame.posting_date;
    if (!(date >= 1 && date <= values::kLastDayNumber)) {
      // The date offered stands again, so that RTN takes it.
      dialogs::show_message(post_location::kPostingDate, post_message::kInvalidEntry);
      frame.posting_date = offered != 0 ? offered : date_of_day();
      continue;
    }
    s.posting_date = static_cast<int32_t>(date);
    payroll::store_last_posting_date(headers, s.posting_date);
    storage::clear_record(payroll::kData, headers);
    return 0;
  }
}

// ---- The header ----

// The pay period of the posting date by the header's weeks in period: the first day a
// work date may fall on, and its first work day as the work date offered.
void take_period(PostPayroll& s) {
  const double weeks = payroll::real_field(s.files.chains.headers, header_field::kWeeks);
  const PayPeriod period = compute_pay_period(s.control.payroll.calendar, s.posting_date,
                                              s.employee.periods_per_year, s.employee.first_work_day, weeks);
  s.period_start = unaligned_period_start(s.posting_date, s.employee.periods_per_year, weeks);
  s.next_line_date = period.start;
}

// The regular hours of the header's pay lines per day and week, and the latest work
// date of its lines as the work date offered next. REQUIRES: the header in the buffer.
int16_t count_header_lines(PostPayroll& s) {
  s.counted.clear();
  take_period(s);
  const PostPayrollFiles& f = s.files;
  int32_t latest = 0;
  const int16_t status = payroll::walk_chain_members(
      f.chains.lines, payroll::whole_field(f.chains.headers, header_field::kFirstPayLine), line_field::kNext,
      f.chains.line_capacity, [&](int32_t) {
        const int32_t work_date = payroll::whole_field(f.chains.lines, line_field::kWorkDate);
        const double hours = hours_to_decimal(s.control.payroll.hours,
                                              payroll::real_field(f.chains.lines, line_field::kHours));
        const int32_t code = payroll::whole_field(f.chains.lines, line_field::kCode);
        if (work_date > latest) latest = work_date;
        if (code >= 1 && code <= s.control.highest_pay_code &&
            storage::record_in_use(code, f.pay_codes) == storage::kRecordInUse &&
            payroll::read_record(f.pay_codes, code) == 0) {
          const int kind = payroll::whole_field(f.pay_codes, pay_code_field::kHoursKind);
          if (payroll::is_regular_kind(kind))
            s.counted.add(PeriodHours::day_index(s.posting_date, work_date), hours);
        }
        return false;
      });
  if (latest != 0) s.next_line_date = latest;
  payroll::read_record(f.chains.headers, s.header);
  return status;
}

// A new header for the date in file 13's buffer, not yet written. The weeks in period
// come first: the period of 26 and 52 periods a year counts back by them.
void prepare_new_header(PostPayroll& s) {
  const CalendarRules& calendar = s.control.payroll.calendar;
  const double weeks = weeks_in_period(calendar, s.employee.periods_per_year);
  const PayPeriod period = compute_pay_period(calendar, s.posting_date, s.employee.periods_per_year,
                                              s.employee.first_work_day, weeks);
  payroll::start_new_header(s.files.chains.headers, weeks, period.work_days);
  s.period_start = unaligned_period_start(s.posting_date, s.employee.periods_per_year, weeks);
  s.next_line_date = period.start;
  s.counted.clear();
}

// Links the prepared header into the employee's chain; 0 or the status.
int16_t create_header(PostPayroll& s, int32_t insert_after) {
  const payroll::PostingFiles& chains = s.files.chains;
  // The employee is ours (locked): its record is read again for the head and tail.
  int16_t status = payroll::read_record(chains.employees, s.employee.record);
  if (status != 0) return status;
  payroll::put_header_owner(chains.headers, s.employee, s.posting_date);
  // A header half linked in is taken back: no orphan, no broken chain of the employee.
  storage::Change change;
  int32_t created = 0;
  status = payroll::link_new_header(chains, insert_after, s.employee.record, created);
  if (status == 0) status = change.complete();
  if (status != 0) return status;
  s.header = created;
  return 0;
}

bool header_voided(const PostPayroll& s) {
  return payroll::trimmed_text_field(s.files.chains.headers, header_field::kSource) == payroll::kVoidedSource;
}

// Leaving the header back to the employee: the employee's fields go and it is released.
int16_t back_to_employee(PostPayroll& s) {
  clear_posting_shown(s);
  release_employee(s);
  return kEntryBack;
}

// Stage 3: 0 when line entry begins, 45 back to the employee (released), -1 to end
// the entry run.
int16_t header_step(PostPayroll& s) {
  const payroll::PostingFiles& chains = s.files.chains;
  int32_t insert_after = 0;
  if (s.header == -1) {
    payroll::HeaderSearch found;
    if (payroll::find_posting_header(chains, s.posting_date, found) != 0) return back_to_employee(s);
    if (found.header != 0) {
      if (found.closed) {
        dialogs::show_message(post_location::kHeader, post_message::kPostingClosed);
        return back_to_employee(s);
      }
      if (payroll::whole_field(chains.headers, header_field::kCalculationStatus2) != 0)
        dialogs::show_message(post_location::kHeader, post_message::kRecalculate);
      s.header = found.header;
      forms::show_form_fields(kHeader, 0);
      count_header_lines(s);
      show_status(s);
      return 0;
    }
    if (payroll::free_header_records(chains) <= 0) {
      dialogs::show_message(post_location::kHeader, post_message::kFileFull, company_file_text("13").c_str());
      return kEntryStop;
    }
    prepare_new_header(s);
    s.header = 0;
    insert_after = found.insert_after;
  } else if (payroll::read_record(chains.headers, s.header) != 0 || count_header_lines(s) != 0) {
    return back_to_employee(s);
  }

  for (;;) {
    forms::show_form_fields(kHeader, 0);
    int16_t position = 0;
    const int16_t status = forms::enter_form(kHeader, 0, position);
    if (status == forms::kBack) return back_to_employee(s);
    if (status != 0) continue;
    if (s.header > 0) {
      if (const int16_t written = payroll::write_record(chains.headers, s.header); written != 0)
        return back_to_employee(s);
      // A voided posting takes no more lines: the employee's next choice makes a new one.
      if (header_voided(s)) return back_to_employee(s);
      show_status(s);
      return 0;
    }
    if (header_voided(s)) {
      dialogs::show_message(post_location::kHeader, post_message::kInvalidEntry);
      continue;
    }
    if (s.confirm_new_headers && dialogs::confirm() != 1) return back_to_employee(s);
    if (create_header(s, insert_after) != 0) return kEntryStop;
    forms::show_form_fields(kHeader, 0);
    show_status(s);
    return 0;
  }
}

// ---- The entry run ----

void end_entry_run(PostPayroll& s) {
  release_employee(s);
  frame.employee_number[0] = frame.employee_name[0] = '\0';
  blank_everywhere({kPostingDate, kEmployeeNumber, kEmployeeName});
}

void entry_run(PostPayroll& s) {
  enum class Stage { date, employee, header } stage = Stage::date;
  for (;;) {
    if (stage == Stage::date) {
      if (choose_posting_date(s) != 0) return;
      stage = Stage::employee;
    }
    if (stage == Stage::employee) {
      if (choose_employee(s) != 0) {
        stage = Stage::date;
        continue;
      }
      stage = Stage::header;
    }
    const int16_t header = header_step(s);
    if (header == kEntryBack) {
      stage = Stage::employee;
      continue;
    }
    if (header != 0) {
      end_entry_run(s);
      return;
    }
    const int16_t lines = s.deduction_mode ? enter_deduction_lines(s) : enter_pay_lines(s);
    if (lines == kEntryBack) continue;  // to the header again
    release_employee(s);
    if (lines == kEntryNextEmployee) {
      stage = Stage::employee;
      continue;
    }
    end_entry_run(s);
    return;
  }
}

void switch_screens(PostPayroll& s, bool deduction) {
  s.deduction_mode = deduction;
  if (deduction == s.deduction_screens_shown) return;
  forms::screen_reset(kRateLabel);
  if (deduction) {
    forms::screen_reset(kPayCaptions);
    forms::screen_reset(kStatus);
    forms::paint_form(kDeductionJobCode);
  } else {
    paint_pay_screens();
  }
  s.deduction_screens_shown = deduction;
}

[[noreturn]] void menu_loop(PostPayroll& s) {
  for (;;) {
    const char* items[] = {nullptr, "Pay", "Deduction",
                           s.confirm_new_headers ? "Turn Sure Off" : "Turn Sure On",
                           s.show_status ? "Status Off" : "Status On"};
    switch (dialogs::menu_select(items, 4, dialogs::kMenuQuitToModuleMenu)) {
      case 1:
        switch_screens(s, false);
        entry_run(s);
        break;
      case 2:
        switch_screens(s, true);
        entry_run(s);
        break;
      case 3:
        s.confirm_new_headers = !s.confirm_new_headers;
        break;
      case 4:
        s.show_status = !s.show_status;
        if (s.deduction_screens_shown) break;
        if (s.show_status) {
          forms::paint_form(kStatus);
        } else {
          forms::screen_reset(kStatus);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

int16_t post_payroll_program() {
  runtime::set_program_context("ZPAY", "02.02", "Post Payroll", 14);
  shell::program_init();
  if (forms::load_screen_formats() != 0) shell::go_to_program("P00");
  state = PostPayroll{};
  frame = FrameVariables{};
  last_employee = LastEmployee{};
  if (bind_frame_variables() != 0) shell::go_to_program("P00");
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  forms::paint_form(kCaptions);
  paint_pay_screens();
  if (open_program_files(state) != 0 || read_control(state) != 0) shell::go_to_program("P00");
  forms::apply_decimals_table(state.control.decimals_table, std::size(state.control.decimals_table));
  menu_loop(state);
}

}  // namespace posting
