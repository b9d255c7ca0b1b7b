// Form entry on a real terminal, on the kit's sample form: a value that its check
// refuses (a list of allowed values, the beginning of a key of an index) is answered
// with the installation's message 62 at form entry's location 76 and keeps the
// operator in the field; a value that passes is taken (an index check completes it to
// the key found) and clears the message line; a jump ";n" stops at a field of class
// 'M'; the program receives what the form shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// The refusal on the message line (row 23): the identification of program 99, version
// 02.00, location 76 and code 62 with the kit's type "R", then the kit's wording of the
// cached message 62, as stored (the message line shows no text argument).
std::string refusal() {
  return "ZPAY99:02.00:76/62R-Invalid Entry - Try Again.";
}

// Types the value and return, waits for the refusal on the message line and until the
// cursor is back in the field.
void expect_refused(Terminal& station, Position field, const std::string& value) {
  station.type(value + "\r");
  ASSERT_TRUE(wait_for_text_at(station, 23, 0, refusal())) << value << "\n" << station.dump();
  ASSERT_TRUE(wait_for_cursor(station, field)) << value << " keeps the operator in the field\n"
                                               << station.dump();
}

// Leaving the field with a value that passes clears the message line.
void expect_message_line_cleared(Terminal& station) {
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text(refusal()); })) << station.dump();
}

using FormEntry = DialogsDemoTest;

TEST_F(FormEntry, RefusedValuesKeepTheFieldAndTheFormIsTakenAsShown) {
  ASSERT_TRUE(open_sample_form(station)) << station.dump();

  station.type("100\r");
  ASSERT_TRUE(wait_for_cursor(station, {5, 35})) << station.dump();
  // From the second field five fields on: the posting date is passed, the field of
  // class 'M' (Post) stops the jump.
  station.type(";5\r");
  ASSERT_TRUE(wait_for_cursor(station, kPostField)) << station.dump();

  expect_refused(station, kPostField, "X");  // not one of P, D, B
  station.type("P\r");
  ASSERT_TRUE(wait_for_cursor(station, kWorkersCompField)) << station.dump();
  expect_message_line_cleared(station);

  expect_refused(station, kWorkersCompField, "12");  // no code begins with 12
  station.type("88\r");                              // the beginning of 8810
  ASSERT_TRUE(wait_for_cursor(station, kRateField)) << station.dump();
  expect_message_line_cleared(station);
  EXPECT_EQ(row_part(station, kWorkersCompField.row, kWorkersCompField.col, 6), "8810  ");

  station.key(Key::Enter);
  EXPECT_TRUE(wait_for_text_at(station, 12, 2, "Form 0: From [100] To [] Post [P] W.C. [8810]"))
      << station.dump();
  EXPECT_TRUE(wait_for_text_at(station, 22, 0, kDemoMenuPrompt)) << station.dump();
}

}  // namespace
}  // namespace e2e
