// What Post Payroll (program 14) keeps while it runs, shared by its frame (the menu,
// the posting date, the employee and the header) and its two line entries: the files,
// the values of the payroll control record, the switches of the menu, the employee
// chosen (locked while chosen) and its header for the posting date, the pay period and
// the hours already counted per day and week.
#pragma once

#include <cstdint>
#include <string>

#include "payroll/employee_record.h"
#include "posting/zpay14/lines/pay_line_rules.h"
#include "posting/payroll_control.h"
#include "posting/zpay14/lines/period_hours.h"
#include "payroll/posting_chains.h"

namespace posting {

struct PostPayrollFiles {
  payroll::PostingFiles chains;   // files 01, 13, 14
  int16_t number_index = -1;      // 02
  int16_t name_index = -1;        // 03
  int16_t pay_codes = -1;         // 05
  int16_t deductions = -1;        // 06
  int16_t codes = -1;             // 09: workers' compensation codes and unions
  int16_t code_index = -1;        // 10
  int16_t department_index = -1;  // 12
};

// The payroll control record as this program computes with it. The decimals table
// (entries 1 to 5: rates, amounts, quantities, none, periods) gives the form fields
// that name an entry their decimals.
struct PostPayrollControl {
  PayrollControl payroll;       // decimals, calendar, hours form, standard day and week (decimal hours)
  double minimum_wage = 0;      // field 28
  char overtime_rules[4] = {};  // fields 31 to 34, by pay type
  bool prorate_salary = false;  // field 338 "Y"
  uint8_t decimals_table[5] = {};
  int32_t highest_pay_code = 0;   // capacity of file 05
  int32_t highest_deduction = 0;  // capacity of file 06
};

// The employee chosen: its record (locked by this station while chosen; record 0
// none), with slot 1's standing hours in decimal hours and its pay type's overtime rule.
struct ChosenEmployee : payroll::EmployeeRecord {
  double standard_hours = 0;  // 76 in decimal hours
  OvertimeRule rule = OvertimeRule::none;
};

constexpr int16_t kLineRows = 13;
// Entry results between the frame and the line entries.
constexpr int16_t kEntryBack = 45;          // back from the first item of a line
constexpr int16_t kEntryNextEmployee = 81;  // "Q" typed instead of a code
constexpr int16_t kEntryStop = -1;          // the entry run ends (a file is full)

struct PostPayroll {
  PostPayrollFiles files;
  PostPayrollControl control;
  bool deduction_mode = false;  // the menu chose "Deduction"
  bool confirm_new_headers = true;
  bool show_status = true;
  bool deduction_screens_shown = false;
  bool lookup_by_name = false;
  int32_t posting_date = 0;
  ChosenEmployee employee;
  int32_t header = -1;         // the employee's header for the date; -1 before the header step
  int32_t period_start = 0;    // the first day a work date may fall on
  int32_t next_line_date = 0;  // the work date offered for the next pay line
  PeriodHours counted;         // regular hours of the header's lines per day and week
  int16_t screen_row = 1;      // 1 to 13

  int16_t header_handle() const { return files.chains.headers; }
  int16_t line_handle() const { return files.chains.lines; }
};

}  // namespace posting
