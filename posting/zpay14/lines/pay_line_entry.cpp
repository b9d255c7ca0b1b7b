// Pay line entry of Post Payroll (see pay_line_entry.h).
#include "posting/zpay14/lines/pay_line_entry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "payroll/hours_kinds.h"
#include "posting/tip_line.h"
#include "posting/zpay14/lines/entry_checks.h"
#include "posting/zpay14/lines/line_posting.h"
#include "posting/zpay14/post_payroll_screens.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/text_helpers.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "values/calendar.h"
#include "values/date_normalize.h"

namespace posting {

using namespace payroll::fields;
namespace {

using namespace post_form;

constexpr int kTimeWidth = 7;
constexpr int kHoursWidth = 8;
constexpr int kTipHoursWidth = 10;
constexpr double kDayHours = 24;
// The cost assignment stands above the line rows, in a single occurrence.
constexpr int16_t kAboveTheRows = 1;

// The line's form variables, kept from one line to the next.
struct PayVariables {
  char pay_code[4] = "";
  char work_date[9] = "";
  char department[9] = "";
  char compensation_code[7] = "";
  char work_order[9] = "";
  double union_number = 0;
  char job_code[7] = "";
  char time_in[8] = "";
  char time_out[8] = "";
  char hours[9] = "";
  double rate = 0;
  double units = 0;
  char tip_hours[11] = "";
  double unit_rate = 0;
  char confirmation[2] = "";
};

// What the line knows besides its variables.
struct LineState {
  int32_t pay_code = -1;
  int16_t last_pay_code = 0;
  bool switches[10] = {};                       // entry switches 1 to 10
  char hours_times_rate = 'N';                  // 146
  char code_class = ' ';                        // 113
  int kind = 0;                                 // 358
  int16_t linked_deduction = 0;                 // 117
  double time_in = 0, time_out = 0, hours = 0;  // hours form
  double units = 0;                             // tip codes: hours form while entered
  int32_t work_date = 0;
  bool over_threshold = false;
  bool continuing = false;  // the line carries the rest of a cut line
  double excess = 0;        // decimal hours cut off by the last cut
};

enum class Item {
  department,
  work_order,
  job_code,
  compensation_code,
  union_number,
  time_in,
  time_out,
  hours,
  rate,
  units,
  unit_rate,
  confirmation,
  count
};

// The pay line entry's state: the line's form variables and what the line knows besides
// them, kept from one line to the next and from one entry run to the next (the forms
// stay bound to the variables), with the entry's steps as its members.
struct PayLineEntry {
  PayVariables line;
  LineState now;

  bool on(int number);
  bool tip_class();
  int16_t bind_line_variables();
  bool take_pay_code(PostPayroll& s, int32_t code);
  int16_t check_room(const PostPayroll& s);
  void show_line_items(const PostPayroll& s, int16_t row);
  int16_t enter_work_date(PostPayroll& s, int16_t row);
  void summarize_header_lines(PostPayroll& s, RateInputs& in);
  void compute_rate(PostPayroll& s);
  bool asked(Item item);
  void arrive(PostPayroll& s, Item item, int16_t row);
  int16_t enter_and_check(PostPayroll& s, Item item, int16_t row, bool from_last);
  bool enter_items(PostPayroll& s, int16_t row);
  void cut_confirmed_line(PostPayroll& s, int16_t row);
  PayLine confirmed_line(const PostPayroll& s);
  int16_t linked_deduction_of(PostPayroll& s, const PayLine& posted, const EntryDecimals& decimals,
                              DeductionLine& deduction);
  int16_t post_line(PostPayroll& s, int16_t row);
  int16_t run(PostPayroll& s);
};

PayLineEntry& pay_line_entry() {
  static PayLineEntry entry;
  return entry;
}

bool PayLineEntry::on(int number) {
  return now.switches[number - 1];
}
bool PayLineEntry::tip_class() {
  return now.code_class == kTipClass;
}

int16_t PayLineEntry::bind_line_variables() {
  struct Binding {
    uint8_t form;
    void* address;
  };
  const Binding bindings[] = {
      {kPayCode, line.pay_code},
      {kWorkDate, line.work_date},
      {kDepartment, line.department},
      {kCompensationCode, line.compensation_code},
      {kWorkOrder, line.work_order},
      {kUnion, &line.union_number},
      {kJobCode, line.job_code},
      {kTimeIn, line.time_in},
      {kTimeOut, line.time_out},
      {kHours, line.hours},
      {kRate, &line.rate},
      {kUnits, &line.units},
      {kTipHours, line.tip_hours},
      {kUnitRate, &line.unit_rate},
      {kPayConfirmation, line.confirmation},
  };
  for (const Binding& b : bindings)
    if (const int16_t status = forms::bind_variable('S', b.form, 1, b.address); status != 0) return status;
  return 0;
}

bool blank(const char* text) {
  return runtime::trim_blanks(text).empty();
}

bool pay_code_in_use(const PostPayroll& s, int32_t code) {
  return code >= 1 && code <= s.control.highest_pay_code &&
         storage::record_in_use(code, s.files.pay_codes) == storage::kRecordInUse;
}

// The employee's overtime pay code (its standing slot 2) is there to take the rest of a
// cut line.
bool overtime_code_ready(const PostPayroll& s) {
  return pay_code_in_use(s, s.employee.slots[1].pay_code);
}

bool overtime_kind(int kind) {
  return payroll::is_overtime_kind(kind) || payroll::is_premium_kind(kind);
}

const HoursRules& hours_rules(const PostPayroll& s) {
  return s.control.payroll.hours;
}
double decimal(const PostPayroll& s, double hours) {
  return hours_to_decimal(hours_rules(s), hours);
}

// An hours value into the text variable of its field (`size` - 1 characters wide),
// right-aligned as numbers stand.
void show_hours_text(const PostPayroll& s, char* text, size_t size, double value, int width) {
  std::string shown(runtime::trim_blanks(format_hours(hours_rules(s), value, width)));
  if (shown.size() + 1 < size) shown.insert(0, size - 1 - shown.size(), ' ');
  put_variable_text(text, size, shown);
}

// Whether an entered hours text is a number, as every number field asks: blank, or a
// digit or a point after an optional sign (in hours-and-minutes form also the minutes'
// separator). Letters would read as 0 hours. Refused: message 62, false.
bool hours_text_taken(const PostPayroll& s, const char* text) {
  const std::string_view entered = runtime::trim_blanks(text);
  if (entered.empty()) return true;
  const size_t at = entered[0] == '-' || entered[0] == '+' ? 1 : 0;
  const char first = at < entered.size() ? entered[at] : '\0';
  const bool separator = hours_rules(s).hours_and_minutes && (first == ':' || first == ';');
  if ((first >= '0' && first <= '9') || first == '.' || separator) return true;
  dialogs::show_message(post_location::kPayItems, post_message::kInvalidEntry);
  return false;
}

// The hours value of an entered text, shown again as hours are shown; false (message
// 62) for a text that is no number.
bool take_hours_text(const PostPayroll& s, uint8_t form, int16_t row, char* text, size_t size, double& value,
                     int width) {
  if (!hours_text_taken(s, text)) return false;
  value = parse_hours(hours_rules(s), text);
  show_hours_text(s, text, size, value, width);
  show_on_row(form, row);
  return true;
}

int16_t enter_item(uint8_t form, int16_t row, bool from_last = false) {
  return enter_on_row(form, row, from_last);
}

void blank_line_row(int16_t row) {
  blank_on_row(
      {kPayCode, kWorkDate, kTimeIn, kTimeOut, kHours, kRate, kUnits, kTipHours, kUnitRate, kPayConfirmation},
      row);
}

// ---- The pay code ----

// Reads the pay code, takes its switches and proposes the line's rate, units and unit
// rate. false after message 62 or 181.
bool PayLineEntry::take_pay_code(PostPayroll& s, int32_t code) {
  const runtime::MessageLocation location = post_location::kPayCode;
  if (code < 1 || code > s.control.highest_pay_code) {
    dialogs::show_message(location, post_message::kInvalidEntry);
    return false;
  }
  const int16_t pay_codes = s.files.pay_codes;
  if (storage::record_in_use(code, pay_codes) != storage::kRecordInUse ||
      payroll::read_record(pay_codes, code) != 0) {
    dialogs::show_message(location, post_message::kPayCodeNotOnFile);
    return false;
  }
  now.pay_code = code;
  for (int k = 0; k < 10; ++k)
    now.switches[k] = std::toupper(static_cast<unsigned char>(
                          payroll::char_field(pay_codes, pay_code_field::kEntrySwitches[k]))) == 'Y';
  now.hours_times_rate = payroll::char_field(pay_codes, pay_code_field::kHoursTimesRate);
  now.code_class = payroll::char_field(pay_codes, pay_code_field::kClass);
  now.kind = payroll::whole_field(pay_codes, pay_code_field::kHoursKind);
  now.linked_deduction =
      static_cast<int16_t>(payroll::whole_field(pay_codes, pay_code_field::kLinkedDeduction));
  const std::string rate_label = on(6) ? "Rate" : on(8) ? "Tip Amt" : "";
  const ChosenEmployee& e = s.employee;
  if (tip_class()) {
    // A tip line pays its hours at the tip rate alone: the default rate is offered only
    // as the tip amount of a code that asks for one.
    line.rate = on(8) ? payroll::real_field(pay_codes, pay_code_field::kDefaultRate) : 0;
    const int16_t headers = s.header_handle();
    now.units = add_hours(hours_rules(s),
                          add_hours(hours_rules(s), payroll::real_field(headers, header_field::kRegularHours),
                                    payroll::real_field(headers, header_field::kOvertimeHours)),
                          payroll::real_field(headers, header_field::kPremiumHours));
    now.switches[4] = true;
    line.unit_rate = payroll::real_field(pay_codes, pay_code_field::kDefaultUnitRate);
    show_column_labels(rate_label, "Hour");
  } else {
    line.units = e.units != 0 ? e.units : payroll::real_field(pay_codes, pay_code_field::kDefaultUnits);
    line.unit_rate =
        e.unit_rate != 0 ? e.unit_rate : payroll::real_field(pay_codes, pay_code_field::kDefaultUnitRate);
    const int slot = now.kind >= 5 ? now.kind - 5 : now.kind;
    line.rate = 0;
    if (slot >= 0 && slot < payroll::kStandingSlots &&
        (e.slots[slot].pay_code == code ||
         (slot == 0 && payroll::char_field(pay_codes, pay_code_field::kBaseRateSwitch) != 'N'))) {
      line.rate = e.slots[slot].rate;
    }
    if (line.rate == 0) line.rate = payroll::real_field(pay_codes, pay_code_field::kDefaultRate);
    show_column_labels(rate_label, "Unit");
  }
  forms::show_form_fields(kPayCodeName, 0);
  return true;
}

// Room in file 14 for the line and its linked deduction. 0, or kEntryStop when the file
// is full, or 1 when only the linked deduction does not fit (the pay code again).
int16_t PayLineEntry::check_room(const PostPayroll& s) {
  const int needed = now.linked_deduction != 0 ? 2 : 1;
  const int32_t free = payroll::free_line_records(s.files.chains);
  if (free < 0) return kEntryStop;  // the counts cannot be read (shown)
  if (free >= needed) return 0;
  if (needed == 2) {
    dialogs::show_message(post_location::kPayCode, post_message::kNoRoomForLinkedDeduction,
                          company_file_text("14", false).c_str());
    return 1;
  }
  dialogs::show_message(post_location::kPayCode, post_message::kLineFileFull,
                        company_file_text("14").c_str());
  return kEntryStop;
}

// The line's items as they stand before the work date: shown, or blanked when their
// pay code does not ask for them.
void PayLineEntry::show_line_items(const PostPayroll& s, int16_t row) {
  storage::clear_record(payroll::kData, s.line_handle());
  if (now.time_in != 0) show_hours_text(s, line.time_in, sizeof line.time_in, now.time_in, kTimeWidth);
  if (now.continuing) {
    show_hours_text(s, line.time_out, sizeof line.time_out, now.time_out, kTimeWidth);
    show_hours_text(s, line.hours, sizeof line.hours, now.hours, kHoursWidth);
  }
  for (uint8_t form : {kDepartment, kCompensationCode, kWorkOrder, kUnion, kJobCode})
    forms::show_form_fields(form, 0);
  show_on_row(kWorkDate, row);
  auto shown_if = [&](bool shown, uint8_t form) { shown ? show_on_row(form, row) : blank_on_row(form, row); };
  shown_if(on(3), kTimeIn);
  shown_if(on(3), kTimeOut);
  shown_if(on(4), kHours);
  shown_if(on(6) || on(8), kRate);
  if (tip_class()) {
    show_hours_text(s, line.tip_hours, sizeof line.tip_hours, now.units, kTipHoursWidth);
    blank_on_row(kUnits, row);
    shown_if(on(5), kTipHours);
  } else {
    blank_on_row(kTipHours, row);
    shown_if(on(5), kUnits);
  }
  shown_if(on(7), kUnitRate);
}

// ---- The work date ----

// The work date of the row: "I" moves to the next work day; what is no date, and a date
// outside the period, is refused, each with its own message. 0 with the date taken, 45 back to the pay code.
int16_t PayLineEntry::enter_work_date(PostPayroll& s, int16_t row) {
  int32_t current = values::date_to_days(line.work_date);
  if (current == 0) current = s.next_line_date;
  const int32_t offered = current;
  for (;;) {
    if (enter_item(kWorkDate, row) != 0) return forms::kBack;
    if (line.work_date[0] == 'I' || line.work_date[0] == 'i') {
      current = advance_work_date(s.control.payroll.calendar, s.employee.first_work_day, current);
      put_variable_text(line.work_date, sizeof line.work_date, values::days_to_date(current));
      show_on_row(kWorkDate, row);
      continue;
    }
    char typed[values::kDateTextSize + 8] = "";
    put_variable_text(typed, sizeof typed, line.work_date);
    values::date_normalize(typed);
    const int32_t date = values::date_to_days(typed);
    if (date == 0 || date < s.period_start || date > s.posting_date) {
      dialogs::show_message(post_location::kWorkDate,
                            date == 0 ? post_message::kNotADate : post_message::kOutsidePeriod);
      continue;
    }
    put_variable_text(line.work_date, sizeof line.work_date, typed);
    show_on_row(kWorkDate, row);
    now.work_date = date;
    break;
  }
  // The day and week of the date against the overtime thresholds.
  const int32_t day = PeriodHours::day_index(s.posting_date, now.work_date);
  const OvertimeThresholds thresholds{s.control.payroll.hours_per_day, s.control.payroll.hours_per_week};
  now.over_threshold =
      over_threshold(s.employee.rule, thresholds, {s.counted.day(day), s.counted.week_of(day)});
  if (!overtime_kind(now.kind) && overtime_code_ready(s) && now.over_threshold)
    dialogs::show_message(post_location::kWorkDate, post_message::kOverThreshold);
  if (now.work_date != offered) {
    now.time_in = 0;
    line.time_in[0] = '\0';
    if (on(3)) show_on_row(kTimeIn, row);
  }
  return 0;
}

// ---- The rate ----

// What the posting's pay lines say for the tip credit and, for pay type 3, the day's
// first regular line.
void PayLineEntry::summarize_header_lines(PostPayroll& s, RateInputs& in) {
  const PostPayrollFiles& f = s.files;
  payroll::walk_chain_members(
      f.chains.lines, payroll::whole_field(f.chains.headers, header_field::kFirstPayLine), line_field::kNext,
      f.chains.line_capacity, [&](int32_t) {
        const int32_t code = payroll::whole_field(f.chains.lines, line_field::kCode);
        const double hours = decimal(s, payroll::real_field(f.chains.lines, line_field::kHours));
        const double rate = payroll::real_field(f.chains.lines, line_field::kRate);
        const int32_t work_date = payroll::whole_field(f.chains.lines, line_field::kWorkDate);
        if (!pay_code_in_use(s, code) || payroll::read_record(f.pay_codes, code) != 0) return false;
        count_header_line(in, payroll::whole_field(f.pay_codes, pay_code_field::kHoursKind),
                          payroll::char_field(f.pay_codes, pay_code_field::kFlatRateSwitch) == 'Y', hours,
                          rate, work_date == now.work_date);
        return false;
      });
  // The line's own pay code goes back into the buffer for its name.
  payroll::read_record(f.pay_codes, now.pay_code);
}

void PayLineEntry::compute_rate(PostPayroll& s) {
  const ChosenEmployee& e = s.employee;
  const int16_t headers = s.header_handle();
  RateInputs in;
  in.kind = now.kind;
  in.pay_type = e.pay_type;
  in.rate = line.rate;
  in.base = e.slots[0].rate;
  in.standard_hours = e.standard_hours;
  in.line_hours = decimal(s, now.hours);
  in.hours_times_rate = now.hours_times_rate == 'Y';
  in.prorate_salary = s.control.prorate_salary;
  in.rule = e.rule;
  in.hours_per_week = s.control.payroll.hours_per_week;
  in.minimum_wage = s.control.minimum_wage;
  in.rate_decimals = s.control.payroll.rate_decimals;
  in.tips = payroll::real_field(headers, header_field::kTips);
  in.header_hours = decimal(s, payroll::real_field(headers, header_field::kRegularHours)) +
                    decimal(s, payroll::real_field(headers, header_field::kOvertimeHours)) +
                    decimal(s, payroll::real_field(headers, header_field::kPremiumHours));
  // The posting's lines matter to an overtime rate only through the tip credit and the
  // day's regular line of pay type 3; without those the walk of a long posting is spared.
  if ((now.kind == 1 || now.kind == 6) && (in.pay_type == 3 || in.tips != 0)) summarize_header_lines(s, in);
  line.rate = proposed_line_rate(in);
}

// ---- The items ----

bool PayLineEntry::asked(Item item) {
  switch (item) {
    case Item::department:
      return on(2);
    case Item::work_order:
    case Item::job_code:
      return on(1);
    case Item::compensation_code:
      return on(9);
    case Item::union_number:
      return on(10);
    case Item::time_in:
    case Item::time_out:
      return on(3);
    case Item::hours:
      return on(4);
    case Item::rate:
      return on(6) || on(8);
    case Item::units:
      return on(5);
    case Item::unit_rate:
      return on(7);
    default:
      return true;
  }
}

// A clock time item of the row, read from its text; what is no number and more than 24
// hours are refused.
bool take_clock_time(const PostPayroll& s, uint8_t form, int16_t row, char* text, size_t size,
                     double& value) {
  if (!hours_text_taken(s, text)) return false;
  const double entered = parse_hours(hours_rules(s), text);
  if (decimal(s, entered) > kDayHours) {
    dialogs::show_message(post_location::kPayItems, post_message::kInvalidEntry);
    return false;
  }
  value = entered;
  show_hours_text(s, text, size, value, -kTimeWidth);
  show_on_row(form, row);
  return true;
}

// What an item does when the entry moves on to it: the values it takes when its pay
// code does not ask for it, and what it computes and shows before it is entered.
void PayLineEntry::arrive(PostPayroll& s, Item item, int16_t row) {
  switch (item) {
    case Item::work_order:
      if (!on(1)) put_variable_text(line.work_order, sizeof line.work_order, "");
      break;
    case Item::job_code:
      if (!on(1)) put_variable_text(line.job_code, sizeof line.job_code, "");
      break;
    case Item::time_in:
      if (!on(3)) {
        now.time_in = now.time_out = 0;
      } else {
        show_hours_text(s, line.time_in, sizeof line.time_in, now.time_in, -kTimeWidth);
        show_on_row(kTimeIn, row);
      }
      break;
    case Item::time_out:
      if (on(3)) {
        show_hours_text(s, line.time_out, sizeof line.time_out, now.time_out, -kTimeWidth);
        show_on_row(kTimeOut, row);
      }
      break;
    case Item::hours:
      if (!now.continuing)
        now.hours =
            decimal_to_hours(hours_rules(s), clock_span(decimal(s, now.time_in), decimal(s, now.time_out)));
      show_hours_text(s, line.hours, sizeof line.hours, now.hours, -kHoursWidth);
      if (on(4)) show_on_row(kHours, row);
      break;
    case Item::rate:
      // A tip line's hours are paid at the tip rate, not at a rate of the employee's.
      if (!on(8) && !tip_class()) compute_rate(s);
      if (asked(Item::rate)) show_on_row(kRate, row);
      break;
    case Item::units:
      if (!on(5)) {
        line.units = 0;
        now.units = 0;
      } else if (tip_class()) {
        if (on(3) || on(4)) now.units = add_hours(hours_rules(s), now.units, now.hours);
        show_hours_text(s, line.tip_hours, sizeof line.tip_hours, now.units, -kTipHoursWidth);
        show_on_row(kTipHours, row);
      }
      break;
    case Item::unit_rate:
      // A tip code's unit rate is its tip rate, typed over only when the code asks.
      if (!on(7) && !tip_class()) line.unit_rate = 0;
      break;
    case Item::confirmation:
      put_variable_text(line.confirmation, sizeof line.confirmation, "Y");
      break;
    default:
      break;
  }
}

// Enters an asked item and checks what was typed: 0 taken, 45 back, 1 again.
int16_t PayLineEntry::enter_and_check(PostPayroll& s, Item item, int16_t row, bool from_last) {
  const runtime::MessageLocation location = post_location::kPayItems;
  switch (item) {
    case Item::department:
      if (enter_item(kDepartment, kAboveTheRows, from_last) != 0) return forms::kBack;
      if (!department_exists(s, line.department)) {
        dialogs::show_message(location, post_message::kNotFound);
        return 1;
      }
      return 0;
    case Item::work_order:
      if (enter_item(kWorkOrder, kAboveTheRows, from_last) != 0) return forms::kBack;
      if (!blank(line.work_order) &&
          runtime::trim_blanks(line.work_order) == runtime::trim_blanks(line.department))
        dialogs::show_message(location, post_message::kWorkOrderIsDepartment);
      return 0;
    case Item::job_code:
      return enter_item(kJobCode, kAboveTheRows, from_last);
    case Item::compensation_code:
      if (enter_item(kCompensationCode, kAboveTheRows, from_last) != 0) return forms::kBack;
      if (!blank(line.compensation_code) && !compensation_code_exists(s, line.compensation_code)) {
        dialogs::show_message(location, post_message::kNotFound);
        return 1;
      }
      return 0;
    case Item::union_number: {
      if (enter_item(kUnion, kAboveTheRows, from_last) != 0) return forms::kBack;
      const double n = line.union_number;
      int union_class = 0;
      if (!(n >= 0 && n <= kHighestUnion && n == std::floor(n))) {
        dialogs::show_message(location, post_message::kInvalidEntry);
        return 1;
      }
      if (n != 0 && !find_union(s, static_cast<int>(n), union_class)) {
        dialogs::show_message(location, post_message::kNotFound);
        return 1;
      }
      if (n != 0 && union_class > 2) {
        dialogs::show_message(location, post_message::kUnionClass);
        return 1;
      }
      return 0;
    }
    case Item::time_in:
      if (enter_item(kTimeIn, row, from_last) != 0) return forms::kBack;
      return take_clock_time(s, kTimeIn, row, line.time_in, sizeof line.time_in, now.time_in) ? 0 : 1;
    case Item::time_out:
      if (enter_item(kTimeOut, row, from_last) != 0) return forms::kBack;
      return take_clock_time(s, kTimeOut, row, line.time_out, sizeof line.time_out, now.time_out) ? 0 : 1;
    case Item::hours:
      if (enter_item(kHours, row, from_last) != 0) return forms::kBack;
      return take_hours_text(s, kHours, row, line.hours, sizeof line.hours, now.hours, kHoursWidth) ? 0 : 1;
    case Item::rate:
      return enter_item(kRate, row, from_last);
    case Item::units:
      if (!tip_class()) return enter_item(kUnits, row, from_last);
      if (enter_item(kTipHours, row, from_last) != 0) {
        if (on(3) || on(4)) now.units = add_hours(hours_rules(s), now.units, -now.hours);
        return forms::kBack;
      }
      return take_hours_text(s, kTipHours, row, line.tip_hours, sizeof line.tip_hours, now.units,
                             kTipHoursWidth)
                 ? 0
                 : 1;
    case Item::unit_rate:
      return enter_item(kUnitRate, row, from_last);
    case Item::confirmation:
      return enter_item(kPayConfirmation, row, false);
    default:
      return 0;
  }
}

// The items after the work date. true when the confirmation was answered, false back
// to the work date.
bool PayLineEntry::enter_items(PostPayroll& s, int16_t row) {
  int current = 0;
  bool from_last = false;
  arrive(s, Item::department, row);
  while (current < static_cast<int>(Item::count)) {
    const Item item = static_cast<Item>(current);
    if (!asked(item)) {
      ++current;
      if (current < static_cast<int>(Item::count)) arrive(s, static_cast<Item>(current), row);
      continue;
    }
    const int16_t result = enter_and_check(s, item, row, from_last);
    from_last = false;
    if (result == 1) continue;
    if (result == forms::kBack) {
      int previous = current - 1;
      while (previous >= 0 && !asked(static_cast<Item>(previous))) --previous;
      if (previous < 0) return false;
      current = previous;
      from_last = true;
      continue;
    }
    ++current;
    if (current < static_cast<int>(Item::count)) arrive(s, static_cast<Item>(current), row);
  }
  return true;
}

// ---- Posting ----

// The cut at the employee's overtime threshold of a confirmed line, which the
// continuation line takes up on the overtime pay code.
void PayLineEntry::cut_confirmed_line(PostPayroll& s, int16_t row) {
  now.excess = 0;
  if (now.over_threshold || !(on(3) || on(4)) || overtime_kind(now.kind) ||
      s.employee.rule == OvertimeRule::none || !overtime_code_ready(s))
    return;
  const int32_t day = PeriodHours::day_index(s.posting_date, now.work_date);
  const OvertimeThresholds thresholds{s.control.payroll.hours_per_day, s.control.payroll.hours_per_week};
  const ThresholdCut cut = cut_at_threshold(
      s.employee.rule, thresholds, {s.counted.day(day), s.counted.week_of(day)}, decimal(s, now.hours));
  if (!cut.cut) return;
  now.excess = cut.excess;
  now.hours = decimal_to_hours(hours_rules(s), cut.kept_hours);
  show_hours_text(s, line.hours, sizeof line.hours, now.hours, kHoursWidth);
  show_on_row(kHours, row);
  if (on(3)) {
    now.time_out = decimal_to_hours(hours_rules(s), clock_time_moved(decimal(s, now.time_out), -cut.excess));
    show_hours_text(s, line.time_out, sizeof line.time_out, now.time_out, kTimeWidth);
    show_on_row(kTimeOut, row);
  }
}

PayLine PayLineEntry::confirmed_line(const PostPayroll& s) {
  PayLine out;
  out.pay_code = static_cast<int16_t>(now.pay_code);
  out.work_date = now.work_date;
  out.work_order = line.work_order;
  out.job_code = line.job_code;
  out.department = line.department;
  out.compensation_code = line.compensation_code;
  out.union_number = static_cast<int>(line.union_number);
  out.time_in = now.time_in;
  out.time_out = now.time_out;
  out.hours = now.hours;
  out.rate = line.rate;
  out.amount_rule = on(8) ? 'N' : tip_class() ? kTipLineRule : now.hours_times_rate;
  out.units = tip_class() ? decimal(s, now.units) : line.units;
  out.unit_rate = line.unit_rate;
  out.employee_number = s.employee.number;
  out.hours_kind = now.kind;
  out.tip_amount = on(8);
  out.tip_amount_in_gross = on(8) && now.hours_times_rate == 'Y';
  return out;
}

// The pay code's linked deduction of the line, to go into an identical deduction line
// of the posting or in as a new one. Its amounts are computed before anything of the
// line is written: 0, 1 when the deduction is not on file (shown: the line goes in
// without it), or the status of a failed read (shown: nothing is posted).
int16_t PayLineEntry::linked_deduction_of(PostPayroll& s, const PayLine& posted,
                                          const EntryDecimals& decimals, DeductionLine& deduction) {
  DeductionAmounts amounts;
  bool not_on_file = false;
  if (const int16_t status = compute_deduction_amounts(s, now.linked_deduction, true, amounts, &not_on_file);
      status != 0) {
    return not_on_file ? 1 : status;
  }
  deduction = linked_deduction_line(posted, amounts, s.employee.union_number, hours_rules(s), decimals);
  deduction.key.deduction = now.linked_deduction;
  return 0;
}

int16_t stop_entry(PostPayroll& s) {
  clear_posting_shown(s);
  clear_line_area(s);
  return kEntryStop;
}

// Posts the confirmed line; 0 or kEntryStop.
int16_t PayLineEntry::post_line(PostPayroll& s, int16_t row) {
  cut_confirmed_line(s, row);
  const EntryDecimals decimals{s.control.payroll.rate_decimals, s.control.payroll.amount_decimals};
  const PayLine posted = confirmed_line(s);
  DeductionLine deduction;
  const int16_t linked = now.linked_deduction != 0 ? linked_deduction_of(s, posted, decimals, deduction) : 1;
  if (linked != 0 && linked != 1) return stop_entry(s);
  // The line and its linked deduction go in together or not at all.
  storage::Change change;
  int32_t added = 0;
  if (post_pay_line(s.files.chains, s.header, posted, hours_rules(s), decimals, added, change) != 0)
    return stop_entry(s);
  bool merged = false;
  if (linked == 0 &&
      post_deduction_line(s.files.chains, s.header, deduction, decimals, true, merged, change) != 0)
    return stop_entry(s);
  if (complete_posting(s.files.chains, s.header, change) != 0) return stop_entry(s);
  if (payroll::is_regular_kind(now.kind))
    s.counted.add(PeriodHours::day_index(s.posting_date, now.work_date), decimal(s, now.hours));
  s.next_line_date = now.work_date;
  now.last_pay_code = static_cast<int16_t>(now.pay_code);
  forms::show_form_fields(kHeader, 0);
  show_status(s);
  s.screen_row = next_row(row);
  blank_line_row(s.screen_row);
  if (s.screen_row != kLineRows) blank_line_row(next_row(s.screen_row));

  // The rest of a cut line comes next, on the overtime pay code from where it was cut.
  now.continuing = now.excess > 0;
  if (now.continuing) {
    put_variable_text(line.pay_code, sizeof line.pay_code, std::to_string(s.employee.slots[1].pay_code));
    now.time_in = now.time_out;
    now.time_out = decimal_to_hours(hours_rules(s), clock_time_moved(decimal(s, now.time_in), now.excess));
    now.hours = decimal_to_hours(hours_rules(s), now.excess);
  }
  return 0;
}

}  // namespace

int16_t PayLineEntry::run(PostPayroll& s) {
  line = PayVariables{};
  now = LineState{};
  if (bind_line_variables() != 0) return kEntryStop;
  show_status(s);
  if (s.next_line_date == 0) {
    double days = payroll::real_field(s.header_handle(), header_field::kWeeks) * 7;
    s.next_line_date = s.posting_date - static_cast<int32_t>(std::ceil(days)) + 1;
  }
  put_variable_text(line.work_date, sizeof line.work_date, values::days_to_date(s.next_line_date));
  put_variable_text(line.department, sizeof line.department, s.employee.department);
  put_variable_text(line.compensation_code, sizeof line.compensation_code, s.employee.compensation_code);
  line.union_number = s.employee.union_number;
  for (uint8_t form : {kDepartment, kWorkOrder, kCompensationCode, kUnion}) forms::show_form_fields(form, 0);

  for (;;) {
    const int16_t row = s.screen_row;
    if (!now.continuing)
      put_variable_text(line.pay_code, sizeof line.pay_code,
                        now.last_pay_code > 0 ? std::to_string(now.last_pay_code) : "");
    show_on_row(kPayCode, row);
    if (enter_item(kPayCode, row) != 0) {
      blank_line_row(row);
      forms::blank_form_fields(kPayCodeName, 0);
      forms::show_form_fields(kDepartment, 0);
      forms::show_form_fields(kWorkOrder, 0);
      return kEntryBack;
    }
    if (runtime::trim_blanks(line.pay_code) == "Q" || runtime::trim_blanks(line.pay_code) == "q") {
      clear_posting_shown(s);
      clear_line_area(s);
      return kEntryNextEmployee;
    }
    if (!now.continuing) {
      now.time_in = now.time_out = now.hours = now.units = 0;
      line.units = line.unit_rate = line.rate = 0;
      line.time_in[0] = line.time_out[0] = line.hours[0] = line.tip_hours[0] = '\0';
    }
    if (!take_pay_code(s, std::atoi(line.pay_code))) continue;
    const int16_t room = check_room(s);
    if (room == kEntryStop) return stop_entry(s);
    if (room != 0) continue;
    show_line_items(s, row);
    bool answered = false;
    while (!answered && enter_work_date(s, row) == 0) answered = enter_items(s, row);
    if (!answered) continue;
    if (runtime::trim_blanks(line.confirmation) != "Y" && runtime::trim_blanks(line.confirmation) != "y") {
      blank_line_row(row);
      now.continuing = false;
      continue;
    }
    if (post_line(s, row) != 0) return kEntryStop;
  }
}

int16_t enter_pay_lines(PostPayroll& s) {
  return pay_line_entry().run(s);
}

}  // namespace posting
