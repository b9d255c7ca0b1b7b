// Post Payroll's scenario support (see post_payroll_scenario.h).
#include "tests/e2e/post_payroll_scenario.h"

#include <map>
#include <set>

namespace e2e {
namespace {

// The entry switches of the demo's pay codes (kit/src/demo.toml), by pay code.
const std::map<std::string, std::set<int>>& pay_code_switches() {
  // Keys are the codes as typed, without padding, and the numbers are what pay_line tests with
  // asked() to decide which prompts to expect. Code 8 holds only 6, so between the work date and
  // the confirmation it is asked for the rate alone. A set that differs from the demo's makes
  // pay_line wait at a prompt that does not come.
  static const std::map<std::string, std::set<int>> switches = {{"1", {1, 2, 3, 4, 6, 9}},
                                                                {"2", {1, 2, 3, 4, 6, 9}},
                                                                {"3", {1, 2, 3, 4, 6, 9}},
                                                                {"4", {2, 4, 5}},
                                                                {"5", {2, 4, 6}},
                                                                {"6", {1, 2, 5, 6, 7}},
                                                                {"7", {4, 6}},
                                                                {"8", {6}},
                                                                {"9", {2, 8}},
                                                                {"10", {1, 2, 3, 4, 6, 9, 10}},
                                                                {"11", {2, 8}}};
  return switches;
}

}  // namespace

PostStation::PostStation(const DialogsInstallation& install, int console)
    : terminal(install.station(console, "ZPAY0302.EXE", "ZPAY1402.OVR")) {}

// A failed ASSERT leaves only the function it stands in, so callers wrap this in
// ASSERT_NO_FATAL_FAILURE to stop there too.
void PostStation::expect_at(Position field, const std::string& what) {
  ASSERT_TRUE(wait_for_cursor(terminal, field)) << "waiting at " << what << " " << field << "\n"
                                                << terminal.dump();
}

// Waiting for the cursor first keeps the text from landing in the field before. An empty text
// sends RTN alone, which takes what the field offers.
void PostStation::answer(Position field, const std::string& text, const std::string& what) {
  ASSERT_NO_FATAL_FAILURE(expect_at(field, what));
  terminal.type(text + "\r");
}

// Matches any part of row 23, so a caller may leave out the prefix in front of a message.
void PostStation::expect_message(const std::string& text) {
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(23).find(text) != std::string::npos; }))
      << "message \"" << text << "\"\n"
      << terminal.dump();
}

// Starts from the menu, not from within a mode, and takes the posting date offered.
void PostStation::to_employee(bool deductions) {
  ASSERT_TRUE(wait_for_text_at(terminal, 22, 0, kPostPayrollMenu)) << terminal.dump();
  terminal.type(deductions ? "D\r" : "P\r");
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kPostingDate, "", "the posting date"));
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kEmployeeNumber, "the employee"));
}

void PostStation::start(bool deductions, const std::string& employee) {
  ASSERT_NO_FATAL_FAILURE(to_employee(deductions));
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kEmployeeNumber, employee, "the employee"));
}

// With confirm false it returns right after the second answer, leaving the "ARE YOU SURE" question
// to the caller.
void PostStation::accept_new_posting(bool confirm) {
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kSource, "", "the posting's source"));
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kDepartmentRequired, "", "department required"));
  if (!confirm) return;
  ASSERT_TRUE(terminal.wait_for_text("ARE YOU SURE")) << terminal.dump();
  terminal.type("Y\r");
}

// The cursor must be on its way to the pay code of this row, counted from 1 to 13.
void PostStation::pay_line(int row, const TypedPayLine& line) {
  using namespace post_field;
  // An empty code is typed as RTN alone, so the prompts are then those of code 2, which the field
  // has to be offering.
  const auto found = pay_code_switches().find(line.code.empty() ? "2" : line.code);
  ASSERT_NE(found, pay_code_switches().end()) << "pay code " << line.code << " of the demo";
  const std::set<int>& on = found->second;
  auto asked = [&](int k) { return on.count(k) != 0; };
  struct Step {
    bool asked;
    Position field;
    // Refers to the caller's line without copying; the line outlives the steps, which end with
    // this call.
    const std::string& text;
    const char* what;
  };
  // The order is that of the program's prompts, since each answer waits for its own field. Code 6,
  // with 1, 2, 5, 6 and 7, goes through department, work order, job code, rate, units and unit
  // rate. Either 6 or 8 brings up the rate.
  const Step steps[] = {
      {true, pay_code(row), line.code, "the pay code"},
      {true, work_date(row), line.date, "the work date"},
      {asked(2), kDepartment, line.department, "the department"},
      {asked(1), kWorkOrder, line.work_order, "the work order"},
      {asked(1), kJobCode, line.job_code, "the job code"},
      {asked(9), kCompensationCode, line.compensation_code, "the W.C. code"},
      {asked(10), kUnion, line.union_number, "the union"},
      {asked(3), time_in(row), line.time_in, "the time in"},
      {asked(3), time_out(row), line.time_out, "the time out"},
      {asked(4), hours(row), line.hours, "the hours"},
      {asked(6) || asked(8), rate(row), line.rate, "the rate"},
      {asked(5), units(row), line.units, "the units"},
      {asked(7), unit_rate(row), line.unit_rate, "the unit rate"},
      {true, pay_confirmation(row), line.confirmation, "the confirmation"},
  };
  for (const Step& step : steps) {
    if (!step.asked) continue;
    ASSERT_NO_FATAL_FAILURE(answer(step.field, step.text, step.what));
  }
  // Only after "Y" is the next row awaited, and row 13 is followed by row 1 (13 % 13 + 1). After
  // any other answer the caller checks where the cursor went.
  if (line.confirmation == "Y") {
    ASSERT_NO_FATAL_FAILURE(expect_at(pay_code(row % 13 + 1), "the next line"));
  }
}

// Unlike a pay line, a deduction line has no switches: all its prompts are answered each time,
// empty texts included.
void PostStation::deduction_line(int row, const TypedDeductionLine& line) {
  using namespace post_field;
  struct Step {
    Position field;
    const std::string& text;
    const char* what;
  };
  const Step steps[] = {
      {deduction(row), line.number, "the deduction"},
      {amount1(row), line.amount1, "amount 1"},
      {amount2(row), line.amount2, "amount 2"},
      {deduction_department(row), line.department, "the department"},
      {deduction_work_order(row), line.work_order, "the work order"},
      {deduction_job_code(row), line.job_code, "the job code"},
      {deduction_compensation_code(row), line.compensation_code, "the W.C. code"},
      {deduction_union(row), line.union_number, "the union"},
      {deduction_confirmation(row), line.confirmation, "the confirmation"},
  };
  for (const Step& step : steps) ASSERT_NO_FATAL_FAILURE(answer(step.field, step.text, step.what));
  if (line.confirmation == "Y") {
    ASSERT_NO_FATAL_FAILURE(expect_at(deduction(row % 13 + 1), "the next line"));
  }
}

// The row is the one waiting for a code, not the last one posted: after 5,000 lines it is 5000 %
// 13 + 1 = 9.
void PostStation::next_employee(int row) {
  ASSERT_NO_FATAL_FAILURE(answer(post_field::pay_code(row), "Q", "the line's code"));
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kEmployeeNumber, "the employee"));
}

// Works only from the employee field. The wait between the two Up keys makes sure the first has
// taken effect before the second is sent.
void PostStation::back_to_menu() {
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kEmployeeNumber, "the employee"));
  terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kPostingDate, "the posting date"));
  terminal.key(Key::Up);
  ASSERT_TRUE(wait_for_text_at(terminal, 22, 0, kPostPayrollMenu)) << terminal.dump();
}

// Hands the result back unjudged, so the caller has to assert on it.
CommandResult run_zpaycheck(const DialogsInstallation& install) {
  return run_command(install.station(0, bin_path("zpaycheck"), ""));
}

}  // namespace e2e
