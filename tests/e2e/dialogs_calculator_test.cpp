// The calculator on a real terminal: control-C at the start of a field opens it in its
// window over the screen; 12 + 3 = shows 15, = again repeats the last operation and
// shows 18, and "S" closes it and puts the value into the field, which the program
// then receives; the tape shows every key's whole label. Control-C anywhere else in a
// field does nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// The demo's amount field: row 15, column 10, 12 wide.
constexpr Position kAmountField{15, 10};
// The calculator's window opens at row 4, column 12; its display is the 18-character
// text at window row 3, column 7: the value with four decimals, right-aligned.
constexpr int kDisplayRow = 4 + 3;
constexpr int kDisplayColumn = 12 + 7;

std::string display(const std::string& value) {
  return std::string(18 - value.size(), ' ') + value;
}

// The demo with the cursor at the start of its amount field.
class Calculator : public DialogsDemoTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogsDemoTest::SetUp());
    station.type("A\r");
    ASSERT_TRUE(wait_for_cursor(station, kAmountField)) << station.dump();
  }
};

TEST_F(Calculator, RepeatedEqualsThenSHandsTheValueToTheField) {
  station.key(Key::CtrlC);
  ASSERT_TRUE(station.wait_for_text("Calculator-")) << station.dump();
  station.type("12+3=");
  EXPECT_TRUE(wait_for_text_at(station, kDisplayRow, kDisplayColumn, display("15.0000"))) << station.dump();
  station.type("=");
  EXPECT_TRUE(wait_for_text_at(station, kDisplayRow, kDisplayColumn, display("18.0000"))) << station.dump();

  station.type("S");
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text("Calculator-"); })) << station.dump();
  EXPECT_TRUE(wait_for_text_at(station, kAmountField.row, kAmountField.col, "18.0000_____"))
      << station.dump();
  EXPECT_TRUE(wait_for_cursor(station, {kAmountField.row, kAmountField.col + 7}))
      << "the cursor at the text's end";
  station.key(Key::Enter);
  EXPECT_TRUE(wait_for_text_at(station, 16, 2, "Amount 0: [18.0000]")) << station.dump();
}

// The tape (window column 28 on, 21 columns) shows each key's whole label: the memory
// keys' M+ and MR, not "M".
TEST_F(Calculator, TheTapeShowsTheMemoryKeysWholeLabels) {
  station.key(Key::CtrlC);
  ASSERT_TRUE(station.wait_for_text("Calculator-")) << station.dump();
  station.type("7=M+MR");
  constexpr int kTapeColumn = 12 + 28;
  EXPECT_TRUE(wait_for_text_at(station, 4 + 2, kTapeColumn, "           7.0000  M+")) << station.dump();
  EXPECT_TRUE(wait_for_text_at(station, 4 + 3, kTapeColumn, "           7.0000  MR")) << station.dump();
  station.type("Q");
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text("Calculator-"); })) << station.dump();
}

TEST_F(Calculator, ControlCPastTheFieldsFirstPositionDoesNothing) {
  station.type("7");
  station.key(Key::CtrlC);
  station.type("5\r");
  EXPECT_TRUE(wait_for_text_at(station, 16, 2, "Amount 0: [75]")) << station.dump();
  EXPECT_FALSE(station.find_text("Calculator-"));
}

}  // namespace
}  // namespace e2e
