// Autopost Payroll as a clerk uses it (the demo company, clock at 12.22.26): F1 shows
// the text of every field of its selection screen, a status to post other than blank
// or B is refused where it is typed, and the run's counts tell a second run of the
// same selection, which posts nothing, from the first.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/posting_files.h"

namespace e2e {
namespace {

// Drives Autopost by keystrokes and judges it by what stands on the screen: a text, a cursor
// position or the value after a caption. Each test gets its station from start(), at the menu
// prompt, and waits for a text or the cursor before it relies on a screen. Two tests walk the
// selection and never confirm it; the third confirms it twice through start_autopost and reads the
// end-of-run screen with counts_shown.
constexpr const char* kHelpWindowEnd = "Touch any key to continue:";

class AutopostClerk : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  // EXPECT, because gtest's ASSERT macros need a function returning void; after a failed start the
  // test ends at its own first ASSERT.
  Terminal start() {
    Terminal station(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    EXPECT_TRUE(wait_for_text_at(station, 22, 0, kAutopostPrompt)) << station.dump();
    return station;
  }
  DialogsInstallation install{{1}};
};

TEST_F(AutopostClerk, FunctionKeyOneShowsTheTextOfEveryFieldOfTheSelection) {
  Terminal station = start();
  station.type("A\r");
  ASSERT_TRUE(wait_for_cursor(station, kFromEmployeeOfAutopost)) << station.dump();
  // Every field of forms 1 to 11 in entry order, with what is typed there.
  struct Field {
    const char* answer;
    const char* help;  // a part of its text (kit/src/help/payroll.toml)
  };
  // The rows must keep the screen's entry order: the loop never looks at the cursor, so a row out
  // of place asks for the wrong field's text. An empty answer is a bare Enter, which keeps what
  // the screen shows.
  const Field fields[] = {
      {"", "The first employee number to post"},
      {"", "The last employee number to post"},
      {"", "Selection numbers 1 to 3"},
      {"", "The last selection number 1"},
      {"", "The first selection number 2"},
      {"", "The last selection number 2"},
      {"", "The first selection number 3"},
      {"", "The last selection number 3"},
      {"", "The first periods per year"},
      {"", "The last periods per year"},
      {"", "The status of the employees to post"},
      {"", "Y posts the employees of pay type 1"},
      {"", "Y posts pay type 1 with one pay line"},
      {"", "Y posts the employees of pay type 2"},
      {"", "Y posts pay type 2 with one pay line"},
      {"", "Y posts the employees of pay type 3"},
      {"", "Y posts pay type 3 with one pay line"},
      {"", "Y posts the employees of pay type 4"},
      {"", "Y posts pay type 4 with one pay line"},
      {"12.18.26", "The posting date: the last day"},
      {"B", "What to post"},
      {"", "The first deduction code to post"},
      {"", "The last deduction code to post"},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.help);
    station.key(Key::F1);
    ASSERT_TRUE(station.wait_for_text(kHelpWindowEnd)) << station.dump();
    EXPECT_TRUE(station.wait_for_text(field.help)) << station.dump();
    EXPECT_FALSE(station.find_text("Standard keys")) << "a field's own text, not the keys'";
    station.type(" ");
    // Any key closes the window, so an answer typed before it is gone could lose its first
    // character to it.
    ASSERT_TRUE(station.wait_for([&] { return !station.find_text(kHelpWindowEnd); })) << station.dump();
    station.type(std::string(field.answer) + "\r");
  }
  // With a row too few the entry would stop short of this question. It is left unanswered, so no
  // run starts.
  ASSERT_TRUE(wait_for_text_at(station, 22, 60, "ARE YOU SURE")) << station.dump();
}

TEST_F(AutopostClerk, AStatusToPostOtherThanBlankOrBIsRefused) {
  Terminal station = start();
  station.type("A\r");
  ASSERT_TRUE(wait_for_cursor(station, kFromEmployeeOfAutopost)) << station.dump();
  // Two employee numbers, six selection numbers and two periods per year come before the status.
  for (int field = 0; field < 10; ++field) station.key(Key::Enter);
  const Position status{9, 32};
  ASSERT_TRUE(wait_for_cursor(station, status)) << station.dump();
  station.type("X\r");
  ASSERT_TRUE(wait_for_text_at(station, 23, 0, "ZPAY13:02.00:76/62R-Invalid Entry - Try Again."))
      << station.dump();
  ASSERT_TRUE(wait_for_cursor(station, status)) << "the clerk stays in the field\n" << station.dump();
  station.type("b\r");
  ASSERT_TRUE(wait_for_cursor(station, {11, 24})) << "B is taken: on to pay type 1\n" << station.dump();
}

// The counts of form 12 at the end of each run.
struct Counts {
  // Kept as text, so that a blank stays distinct from 0; both brace lists below fill the members
  // in this order.
  std::string posted, existing, held, closed, last;
};
Counts counts_shown(const Terminal& station) {
  // Takes the seven characters after the caption without their outer blanks: " 900003" gives
  // "900003", seven blanks give "". The search minds case, so "Posted:" does not match inside
  // "last posted:".
  auto after = [&](int row, const std::string& caption) {
    const std::string text = station.row(row, Trim::No);
    const size_t at = text.find(caption);
    // A missing caption must not come back empty, since empty is the last number wanted of the
    // second run.
    if (at == std::string::npos) return std::string("(no " + caption + ")");
    std::string value = text.substr(at + caption.size(), 7);
    value.erase(
        0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
  };
  return {after(19, "Posted:"), after(20, "posting exists:"), after(20, "held elsewhere:"),
          after(20, "closed:"), after(19, "last posted:")};
}

TEST_F(AutopostClerk, ASecondRunOfTheSameSelectionCountsItsPostingsAsThereAlready) {
  Terminal station = start();
  const struct {
    const char* when;
    Counts wanted;
  } runs[] = {{"the first run", {"3", "0", "0", "0", "900003"}},
              {"the same again", {"0", "3", "0", "0", ""}}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.when);
    // Not run_autopost, which answers the end prompt and so leaves the screen before the counts
    // can be read.
    ASSERT_TRUE(start_autopost(station, {.from = "900001", .to = "900003"})) << station.dump();
    ASSERT_TRUE(wait_for_text_at(station, 22, 0, kRunEndPrompt, milliseconds(60000))) << station.dump();
    const Counts shown = counts_shown(station);
    EXPECT_EQ(shown.posted, run.wanted.posted) << station.dump();
    EXPECT_EQ(shown.existing, run.wanted.existing);
    EXPECT_EQ(shown.held, run.wanted.held);
    EXPECT_EQ(shown.closed, run.wanted.closed);
    EXPECT_EQ(shown.last, run.wanted.last);
    // Back to the menu, whose prompt the next start_autopost waits for.
    station.key(Key::Enter);
  }
}

}  // namespace
}  // namespace e2e
