// The keys a clerk reaches for on the posting screens: Escape goes back one field in
// every kind of field (the menu's answer line keeps it to itself), Home, End and Insert
// edit a field, and the look-up list pages with PgUp and PgDn, goes to its ends with
// Home and End, shows each description beside its code, and F1 there shows its help.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

class PostingKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  DialogsInstallation install{{0, 1}};
};

TEST_F(PostingKeys, EscapeGoesBackOneFieldWithoutWhatWasTyped) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_TRUE(wait_for_text_at(t, 22, 0, kPostPayrollMenu)) << t.dump();
  t.type("P");
  t.key(Key::Escape);
  t.type("\r");
  ASSERT_NO_FATAL_FAILURE(
      station.answer(kPostingDate, "", "the posting date, the menu having kept its answer"));
  // The employee back to the posting date; the posting's header back to the employee.
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kEmployeeNumber, "the employee"));
  t.type("9100");
  t.key(Key::Escape);
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kPostingDate, "the posting date"));
  t.type("\r");
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910002", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kSource, "the source"));
  t.key(Key::Escape);
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910002", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  // A line's work date back to its pay code, what was typed there not kept.
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(1), "1", "the pay code"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(work_date(1), "the work date"));
  t.type("12.1");
  t.key(Key::Escape);
  ASSERT_NO_FATAL_FAILURE(station.expect_at(pay_code(1), "the pay code"));
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(1), "1", "the pay code"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(work_date(1), "the work date"));
  EXPECT_TRUE(wait_for_text_at(t, work_date(1).row, work_date(1).col, "12.16.26")) << t.dump();

  // Autopost: Escape in its first field leaves the selection for the menu.
  Terminal autopost(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  ASSERT_TRUE(wait_for_text_at(autopost, 22, 0, kAutopostPrompt)) << autopost.dump();
  autopost.type("A\r");
  ASSERT_TRUE(wait_for_cursor(autopost, kFromEmployeeOfAutopost)) << autopost.dump();
  autopost.type("\r");
  autopost.key(Key::Escape);
  ASSERT_TRUE(wait_for_cursor(autopost, kFromEmployeeOfAutopost)) << autopost.dump();
  autopost.key(Key::Escape);
  ASSERT_TRUE(wait_for_text_at(autopost, 22, 0, kAutopostPrompt)) << autopost.dump();
}

TEST_F(PostingKeys, HomeEndAndInsertEditAField) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_NO_FATAL_FAILURE(station.to_employee(false));
  // "1000", then 9 inserted at the start and 2 at the end: 910002.
  t.type("1000");
  t.key(Key::Home);
  t.key(Key::Insert);
  ASSERT_TRUE(wait_for_text_at(t, 21, 72, "Ins")) << t.dump();
  t.type("9");
  t.key(Key::End);
  t.type("2\r");
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kSource, "the posting of 910002"));
  EXPECT_EQ(row_part(t, kEmployeeNumber.row, kEmployeeNumber.col, 6), "910002");
}

TEST_F(PostingKeys, TheLookUpListPagesGoesToItsEndsAndShowsEachDescriptionBesideItsCode) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.expect_at(pay_code(1), "the pay code"));
  t.key(Key::F6);
  ASSERT_TRUE(t.wait_for_text("<ESC>=Quit")) << t.dump();
  // The demo's eleven pay codes, seven a page; the separator follows the code's width.
  auto first_row_reads = [&](const std::string& text) {
    return t.wait_for([&] { return t.row(6).find("\u2502" + text) != std::string::npos; });
  };
  ASSERT_TRUE(first_row_reads("Regular")) << "the description right after the separator\n" << t.dump();
  t.key(Key::PgDn);
  ASSERT_TRUE(first_row_reads("Uniform allowance")) << t.dump();
  t.key(Key::Home);
  ASSERT_TRUE(first_row_reads("Regular")) << t.dump();
  t.key(Key::End);
  ASSERT_TRUE(first_row_reads("Salary")) << "the last page ends with the last code\n" << t.dump();
  t.key(Key::PgUp);
  ASSERT_TRUE(first_row_reads("Regular")) << t.dump();
  // F1 shows the list's own help, which names these keys.
  t.key(Key::F1);
  ASSERT_TRUE(t.wait_for_text("PgUp and PgDn a page, Home to the first, End to the last")) << t.dump();
  t.type(" ");
  ASSERT_TRUE(t.wait_for([&] { return !t.find_text("Touch any key to continue:"); })) << t.dump();
  t.key(Key::End);
  t.type("\r");
  ASSERT_TRUE(wait_for_text_at(t, pay_code(1).row, pay_code(1).col, "11")) << "End chose the last code\n"
                                                                           << t.dump();
}

}  // namespace
}  // namespace e2e
