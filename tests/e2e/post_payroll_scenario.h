// Post Payroll (ZPAY14) on a real terminal: the places of its fields, a station that
// answers them one by one (waiting for the cursor at each before it types), and
// zpaycheck. The posting records are read back with posting_files.h.
//
// The scenarios run on the demo company with the clock at Tuesday 12.22.26: a week's
// posting for that date runs from Wednesday 12.16.26.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/posting_files.h"

namespace e2e {

inline constexpr const char* kPostPayrollMenu = "Select- Quit,Pay,Deduction,Turn Sure Off,Status Off:";
// Day numbers of the scenarios' dates (the system's calendar).
inline constexpr int32_t kPostingDay = 46377;  // Tuesday 12.22.26
inline constexpr int32_t kWednesday = 46371;   // 12.16.26, the first day of the week's period
inline constexpr int32_t kThursday = 46372;
inline constexpr int32_t kFriday = 46373;
inline constexpr int32_t kMonday = 46376;  // 12.21.26

// Where the fields stand: the frame, the cost assignment of a pay line, and the line
// rows 1 to 13 (screen rows 8 to 20).
namespace post_field {
inline constexpr Position kPostingDate{2, 16};
inline constexpr Position kEmployeeNumber{2, 37};
inline constexpr Position kEmployeeName{2, 51};
inline constexpr Position kSource{3, 10};
inline constexpr Position kDepartmentRequired{3, 36};
inline constexpr Position kDepartment{5, 8};
inline constexpr Position kWorkOrder{5, 23};
inline constexpr Position kJobCode{5, 38};
inline constexpr Position kCompensationCode{5, 52};
inline constexpr Position kUnion{5, 67};
inline Position on_row(int row, int column) {
  return {7 + row, column};
}
inline Position pay_code(int row) {
  return on_row(row, 3);
}
inline Position work_date(int row) {
  return on_row(row, 8);
}
inline Position time_in(int row) {
  return on_row(row, 19);
}
inline Position time_out(int row) {
  return on_row(row, 28);
}
inline Position hours(int row) {
  return on_row(row, 37);
}
inline Position rate(int row) {
  return on_row(row, 46);
}
inline Position units(int row) {
  return on_row(row, 57);
}
inline Position unit_rate(int row) {
  return on_row(row, 68);
}
inline Position pay_confirmation(int row) {
  return on_row(row, 78);
}
inline Position deduction(int row) {
  return on_row(row, 3);
}
inline Position amount1(int row) {
  return on_row(row, 8);
}
inline Position amount2(int row) {
  return on_row(row, 20);
}
inline Position deduction_department(int row) {
  return on_row(row, 32);
}
inline Position deduction_work_order(int row) {
  return on_row(row, 42);
}
inline Position deduction_job_code(int row) {
  return on_row(row, 52);
}
inline Position deduction_compensation_code(int row) {
  return on_row(row, 60);
}
inline Position deduction_union(int row) {
  return on_row(row, 68);
}
inline Position deduction_confirmation(int row) {
  return on_row(row, 75);
}
}  // namespace post_field

// A pay line as typed: an empty text takes what the field offers. Which items the
// station is asked for follows the demo's pay code (its entry switches).
struct TypedPayLine {
  std::string code;
  std::string date = "";
  std::string department = "", work_order = "", job_code = "", compensation_code = "", union_number = "";
  std::string time_in = "", time_out = "", hours = "", rate = "", units = "", unit_rate = "";
  std::string confirmation = "Y";
};

struct TypedDeductionLine {
  std::string number;
  std::string amount1 = "", amount2 = "";
  std::string department = "", work_order = "", job_code = "", compensation_code = "", union_number = "";
  std::string confirmation = "Y";
};

// A station running Post Payroll on `console`, waiting at its menu.
class PostStation {
 public:
  PostStation(const DialogsInstallation& install, int console);
  Terminal terminal;

  // Waits for the cursor at the field (a failure names the field and shows the screen).
  void expect_at(Position field, const std::string& what);
  // Waits for the cursor at the field, then types the text and RTN.
  void answer(Position field, const std::string& text, const std::string& what);
  // Waits until the message line (row 23) holds the text.
  void expect_message(const std::string& text);

  // From the menu: "Pay" or "Deduction" and the posting date offered; waits for the
  // employee.
  void to_employee(bool deductions);
  // The same, then the employee.
  void start(bool deductions, const std::string& employee);
  // The new posting's header as offered, and the confirmation when `confirm`.
  void accept_new_posting(bool confirm = true);
  // A line on line row `row`; waits for the pay code (deduction number) of the next row.
  void pay_line(int row, const TypedPayLine& line);
  void deduction_line(int row, const TypedDeductionLine& line);
  // "Q" at the line row: the employee is released and asked for again.
  void next_employee(int row);
  // Back from the employee to the menu (the up arrow, twice).
  void back_to_menu();
};

// zpaycheck on the installation: its output and exit status.
CommandResult run_zpaycheck(const DialogsInstallation& install);

}  // namespace e2e
