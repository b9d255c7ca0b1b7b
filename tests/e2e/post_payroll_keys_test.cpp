// Every prompt of a pay line and of a deduction line answers the clerk's keys: F1 shows
// the field's help text, F6 its look-up list where the field has one, control-C the
// calculator, whose "S" puts its value into the field (F8 then brings the field's text
// back), and control-Z the exit line, whose "A" returns to the field. Each closes again
// with the cursor back in its field.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

constexpr const char* kExitLine = "Abort exit, Quit, Product menu, Module menu:";

struct Prompt {
  Position field;
  const char* help;  // the first line of its help text (kit/src/help/payroll.toml)
  bool lookup;
  const char* answer;
};

// The keys at one prompt, then its answer.
void exercise(PostStation& station, const Prompt& p) {
  Terminal& t = station.terminal;
  ASSERT_NO_FATAL_FAILURE(station.expect_at(p.field, p.help));
  t.key(Key::F1);
  ASSERT_TRUE(t.wait_for_text(p.help)) << t.dump();
  t.type(" ");
  ASSERT_TRUE(t.wait_for([&] { return !t.find_text(p.help); })) << t.dump();
  ASSERT_NO_FATAL_FAILURE(station.expect_at(p.field, p.help));
  if (p.lookup) {
    t.key(Key::F6);
    ASSERT_TRUE(t.wait_for_text("<ESC>=Quit")) << p.help << "\n" << t.dump();
    t.key(Key::Escape);
    ASSERT_TRUE(t.wait_for([&] { return !t.find_text("<ESC>=Quit"); })) << t.dump();
    ASSERT_NO_FATAL_FAILURE(station.expect_at(p.field, p.help));
  }
  t.key(Key::CtrlC);
  ASSERT_TRUE(t.wait_for_text("Calculator-")) << p.help << "\n" << t.dump();
  t.type("12+3=S");
  ASSERT_TRUE(t.wait_for([&] { return !t.find_text("Calculator-"); })) << t.dump();
  EXPECT_TRUE(wait_for_text_at(t, p.field.row, p.field.col, "1")) << p.help << ": the value in the field\n"
                                                                  << t.dump();
  t.key(Key::F8);
  t.key(Key::CtrlZ);
  ASSERT_TRUE(wait_for_text_at(t, 23, 0, kExitLine)) << p.help << "\n" << t.dump();
  t.type("A");
  ASSERT_TRUE(t.wait_for([&] { return t.row(23).find(kExitLine) == std::string::npos; })) << t.dump();
  ASSERT_NO_FATAL_FAILURE(station.answer(p.field, p.answer, p.help));
}

class PostPayrollKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  DialogsInstallation install{{0}};
};

TEST_F(PostPayrollKeys, EveryPromptOfAPayLine) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  // Pay code 10 asks for the cost assignment with the union, the clock times, the hours
  // and the rate; pay code 6 for the units and the unit rate.
  const Prompt union_shift[] = {
      {pay_code(1), "The pay code of the line (F6 lists them).", true, "10"},
      {work_date(1), "The date of the work, within the pay period.", false, ""},
      {kDepartment, "The department (cost center) the line is charged to", true, ""},
      {kWorkOrder, "The work order the line is charged to, or blank.", false, ""},
      {kJobCode, "The job code of the work order, or blank.", false, ""},
      {kCompensationCode, "The workers' compensation code of the line", true, ""},
      {kUnion, "The union number of the line, 1 to 255", false, "2"},
      {time_in(1), "The clock time the work began", false, "8"},
      {time_out(1), "The clock time the work ended.", false, "10"},
      {hours(1), "The hours of the line.", false, ""},
      {rate(1), "The rate of the line: per hour", false, ""},
      {pay_confirmation(1), "Y posts the line; any other answer clears it.", false, "Y"},
  };
  for (const Prompt& p : union_shift) {
    if (p.field == kUnion) {
      // A union number beyond 255 is refused where it is typed.
      ASSERT_NO_FATAL_FAILURE(station.answer(kUnion, "1000", "the union"));
      ASSERT_NO_FATAL_FAILURE(station.expect_message("Invalid Entry - Try Again."));
    }
    ASSERT_NO_FATAL_FAILURE(exercise(station, p));
  }
  const Prompt piece_work[] = {
      {units(2), "The units of the line (pieces)", false, "100"},
      {unit_rate(2), "The rate per unit.", false, ""},
  };
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(2), "6", "the pay code"));
  for (Position field : {work_date(2), kDepartment, kWorkOrder, kJobCode, rate(2)})
    ASSERT_NO_FATAL_FAILURE(station.answer(field, "", "the piece work line"));
  for (const Prompt& p : piece_work) ASSERT_NO_FATAL_FAILURE(exercise(station, p));
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_confirmation(2), "Y", "the confirmation"));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(3));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  // The lines came out as typed: the union shift (2 hours at its rate of 22.50) and 100
  // pieces at 0.85 on the piece work code.
  PostingFiles files(install.root());
  const std::vector<HeaderSeen> postings = files.headers("910002");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].pay.size(), 2u);
  EXPECT_EQ(postings[0].pay[0].code, 6);
  EXPECT_DOUBLE_EQ(postings[0].pay[0].units, 100);
  EXPECT_EQ(postings[0].pay[1].code, 10);
  EXPECT_EQ(postings[0].pay[1].union_number, 2);
  EXPECT_DOUBLE_EQ(postings[0].pay[1].hours, 2);
  EXPECT_DOUBLE_EQ(postings[0].pay[1].rate, 22.5);
}

TEST_F(PostPayrollKeys, EveryPromptOfADeductionLine) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(true, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  const Prompt prompts[] = {
      {deduction(1), "The deduction number (F6 lists them).", true, "6"},
      {amount1(1), "Amount 1 of the deduction: the employee's share", false, ""},
      {amount2(1), "Amount 2 of the deduction: the employer's share.", false, ""},
      {deduction_department(1), "The department of the deduction line", true, ""},
      {deduction_work_order(1), "The work order of the deduction line", false, ""},
      {deduction_job_code(1), "The job code of the deduction line", false, ""},
      {deduction_compensation_code(1), "The workers' compensation code of the deduction", true, ""},
      {deduction_union(1), "The union number of the deduction line", false, ""},
      {deduction_confirmation(1), "Y posts the deduction line; any other answer", false, "Y"},
  };
  for (const Prompt& p : prompts) ASSERT_NO_FATAL_FAILURE(exercise(station, p));
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction(2), "Q", "the deduction"));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  PostingFiles files(install.root());
  const std::vector<HeaderSeen> postings = files.headers("910002");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].deductions.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].deductions[0].amount1, 18.5);  // union dues, from the table
}

}  // namespace
}  // namespace e2e
