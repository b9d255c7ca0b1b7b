// What the automatic posting writes for one employee, computed before anything is
// written: the header to create (if any), and every pay line and deduction line in the
// order they are added, each with the header's totals as they stand once it is in.
// Counting the plan's lines is the capacity test, so an employee is either refused
// whole or posted whole.
//
// Pay posting (no header for the date yet): each of the five standing slots gives one
// line, or one per work day with daily lines; the last daily line takes the hours and
// the amount left over, so that the lines add up to the slot's standing hours and to
// the expected gross. A flat pay code (hours-times-rate switch not "Y") spreads its rate
// over the daily lines and its last line takes the rest as its amount; an hours-times-
// rate code keeps its rate per hour, and its last line's rest is divided by the line's
// hours. Deduction posting: each active deduction entry in the code range not yet
// posted on the header gives a line, with its amounts held to the entry's limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payroll/deduction_entries.h"
#include "payroll/employee_record.h"
#include "payroll/posting_header.h"
#include "posting/pay_period.h"
#include "posting/payroll_control.h"

namespace posting {

// The run's choices that decide what an employee gets.
struct AutopostSelection {
  std::string from_employee = "      ";
  std::string to_employee = "zzzzzz";
  double from_selection1 = 0, to_selection1 = 32767;
  double from_selection2 = 0, to_selection2 = 32767;
  double from_selection3 = 0, to_selection3 = 32767;
  double from_periods = 0, to_periods = 32767;
  std::string status_to_post;  // "" posts employees of empty status; "B" every status
  char post_pay_type[4] = {'Y', 'Y', 'Y', 'Y'};
  char daily_lines[4] = {'N', 'N', 'N', 'N'};
  int32_t posting_date = 0;
  char what_to_post = 'B';  // 'P' pay, 'D' deductions, 'B' both
  std::string from_deduction = "        ";
  std::string to_deduction = "zzzzzzzz";
};

struct PayCodeData {
  bool in_use = false;
  char code_class = ' ';         // 113: 'T' tips, 'Y' units
  int16_t linked_deduction = 0;  // 117
  double tip_rate = 0;           // 120
  char hours_times_rate = 'N';   // 146
  int hours_kind = 0;            // 358, as stored
};

// The employee as the run reads it, with the pay code of each standing slot.
struct EmployeeData : payroll::EmployeeRecord {
  PayCodeData codes[payroll::kStandingSlots];
};

struct PlannedLine {
  bool deduction = false;
  int16_t code = 0;       // 280
  int32_t work_date = 0;  // 325
  // Pay lines.
  double hours = 0;  // 285
  bool puts_rate = false;
  double rate = 0;         // 286
  char amount_rule = ' ';  // 287
  bool puts_units = false;
  double units = 0, unit_rate = 0;     // 288, 289
  bool copies_employee_codes = false;  // 48, 49, 290 of the employee
  // Deduction lines.
  double amount1 = 0, amount2 = 0;  // 291, 292
  bool puts_department = false;
  std::string department;        // 48
  int union_number = 0;          // 290
  payroll::HeaderTotals totals;  // the header once the line is in
};

struct NewHeader {
  double weeks = 0;      // 272
  double work_days = 0;  // 273
};

struct PostingPlan {
  PayPeriod period;
  bool create_header = false;
  NewHeader header;
  std::vector<PlannedLine> lines;
};

// Whether the employee is selected by the run (the tests before the header search).
bool employee_selected(const AutopostSelection& selection, const payroll::EmployeeRecord& employee);

// The plan for an employee. `header_exists`: the employee has a header for the date,
// whose totals are `totals` (no pay is posted then). `date_of_day`: the station's date,
// the work date of deduction lines. `linked`: the deduction records of the slots'
// linked deductions, by slot.
struct PlanInput {
  const PayrollControl& control;
  const AutopostSelection& selection;
  int32_t date_of_day = 0;
  const EmployeeData& employee;
  const std::vector<payroll::DeductionEntry>& entries;
  const payroll::DeductionData* linked = nullptr;  // 5 records, one per slot
  bool header_exists = false;
  payroll::HeaderTotals totals;
};
PostingPlan plan_employee_posting(const PlanInput& input);

// The overtime rate of pay type 3: with slot 1's rate r, the slot's hours h and the
// base hours b (all decimal), the premium h / ((h + b) x 2) x r per hour of h.
double overtime_rate(const PayrollControl& control, double slot1_rate, double hours, double base_hours);

}  // namespace posting
