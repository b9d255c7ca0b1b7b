// The calculator: key sequences and what they leave in the field and on the display,
// the repeated "=", percent, operator replacement, the error displays, the entry
// limits, memory keys, the tape and its scrolling, and the tape ring's storage.
#include "dialogs/calculator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen_output.h"
#include "dialogs/calculator_number.h"
#include "dialogs/calculator_tape.h"
#include "dialogs/keyed_screen_fixture.h"
#include "runtime/arena.h"

namespace dialogs {
namespace {

// The calculator window stands at row 4, column 12: its row r, column c is screen row
// 4 + r, column 12 + c.
constexpr int kDisplayRow = 4 + 3;
constexpr int kMemoryRow = 4 + 1;
constexpr int kValueColumn = 12 + 7;
constexpr int kTapeColumn = 12 + 28;
const std::string kBar("\xB3");  // the PC screen's vertical line

class CalculatorTest : public DialogTest {
 protected:
  // Runs the calculator on `keys` and returns what it left in a field of `length`.
  std::string run(const std::string& keys, int16_t length = 20) {
    keyboard.type(keys);
    std::memset(field, 0, sizeof field);
    std::strcpy(field, "untouched");
    EXPECT_EQ(calculator(field, length), 0);
    EXPECT_TRUE(keyboard.keys.empty()) << "keys left over";
    return field;
  }
  // What the display and the memory line showed when the last key was asked for.
  std::string display() const { return seen(-1, kDisplayRow, kValueColumn, 18); }
  std::string memory() const { return seen(-1, kMemoryRow, kValueColumn, 18); }
  // Tape row `row` (1 to 13): text, vertical line, line number.
  std::string tape_row(int row, int key = -1) const { return seen(key, 4 + row, kTapeColumn, 26); }

  char field[82];
};

// The value text as the display shows it: right-aligned in 18 characters.
std::string shown(const std::string& text) {
  return std::string(18 - text.size(), ' ') + text;
}

TEST_F(CalculatorTest, SequencesLeaveTheirResultInTheFieldAndOnTheDisplay) {
  struct Case {
    const char* keys;
    const char* field;    // "%.4lf" of X after "S"
    const char* display;  // the display when "S" was typed
  };
  const Case cases[] = {
      {"12+3=S", "15.0000", "15.0000"},
      {"12+3==S", "18.0000", "18.0000"},  // = again adds L = 3 once more
      {"6*2==S", "24.0000", "24.0000"},
      {"2+3+4=S", "9.0000", "9.0000"},  // each operator does the pending one
      {"5-8=S", "-3.0000", "-3.0000"},
      {"7/2=S", "3.5000", "3.5000"},
      {"200*50%S", "100.0000", "100.0000"},  // 50 % of 200
      {"5+-2=S", "3.0000", "3.0000"},        // "-" replaces "+"
      {"5N+2=S", "-3.0000", "-3.0000"},      // N turns 5 into -5
      {"12+3\rs", "15.0000", "15.0000"},     // return is "=", letters in either case
      {"9-4=C5S", "5.0000", "5.0000"},       // C clears X and Y
      {"1234567=S", "1234567.0000", "1,234,567.0000"},
      {"1234567890S", "123456789.0000", "123,456,789.0000"},  // the tenth digit is ignored
      {"1.25+.5=S", "1.7500", "1.7500"},
  };
  for (const Case& c : cases) {
    screens.clear();
    EXPECT_EQ(run(c.keys), c.field) << c.keys;
    EXPECT_EQ(display(), shown(c.display)) << c.keys;
  }
}

TEST_F(CalculatorTest, DivisionByZeroShowsTheErrorAndClearsXAndY) {
  EXPECT_EQ(run("10/0=S"), "0.0000");
  EXPECT_EQ(seen(-1, kDisplayRow, 12 + 2, 5), "Error");
  EXPECT_EQ(keyboard.bells, 1);
  // The next key takes the error away; the next operation starts from 0.
  screens.clear();
  EXPECT_EQ(run("10/0=+4=S"), "4.0000");
  EXPECT_EQ(seen(-1, kDisplayRow, 12 + 2, 5), "     ");
}

TEST_F(CalculatorTest, AResultOutOfRangeIsAnErrorAndAnOverflowLineOnTheTape) {
  EXPECT_EQ(run("999999999*10=S"), "0.0000");
  EXPECT_EQ(seen(-1, kDisplayRow, 12 + 2, 5), "Error");
  // Tape: 999999999 *, 10 =, the result, an empty line.
  EXPECT_EQ(tape_row(3), "Overflow Error       " + kBar + "   3");
}

TEST_F(CalculatorTest, AFifthDecimalBeepsAndBackspaceZeroesTheLastDecimal) {
  EXPECT_EQ(run("1.23456" + kBackspace + "S"), "1.2340");
  EXPECT_EQ(keyboard.bells, 1);
  screens.clear();
  // Without decimals, backspace drops the units digit.
  EXPECT_EQ(run("1234" + kBackspace + kBackspace + "S"), "12.0000");
  EXPECT_EQ(run("12." + kBackspace + "5S"), "15.0000");
  EXPECT_EQ(run("1..5S"), "1.5000");  // the second point beeps
}

TEST_F(CalculatorTest, MemoryKeys) {
  EXPECT_EQ(run("7=M+CMRS"), "7.0000");  // M+ stores 7, C clears, MR recalls it
  EXPECT_EQ(memory(), shown("7.0000"));
  screens.clear();
  EXPECT_EQ(run("7=M+MCS"), "7.0000");  // MC shows M and clears it
  EXPECT_EQ(memory(), shown("0.0000"));
  EXPECT_EQ(run("7=M+MCMRS"), "0.0000");
  EXPECT_EQ(run("7=M-MRS"), "-7.0000");
  // Right after an operator, M+ takes Y (5), not X.
  EXPECT_EQ(run("5+M+3=MRS"), "5.0000");
  // Any other key after M beeps and does nothing else.
  keyboard.bells = 0;
  EXPECT_EQ(run("4M9S"), "4.0000");
  EXPECT_EQ(keyboard.bells, 1);
}

TEST_F(CalculatorTest, SHandsTheFirstCharactersToTheFieldEscapeAndQLeaveItAlone) {
  EXPECT_EQ(run("1234.5S", 6), "1234.5");
  EXPECT_EQ(run("12" + kEscape), "untouched");
  EXPECT_EQ(run("12Q"), "untouched");
}

TEST_F(CalculatorTest, TheTapeShowsOperandsOperatorsAndResults) {
  run("5+-2=S");
  // Seventeen columns of value (the widest value's), two blanks, the label.
  const std::string blanks19(19, ' ');
  EXPECT_EQ(tape_row(1), "           5.0000  + " + kBar + "   1");
  EXPECT_EQ(tape_row(2), blanks19 + "- " + kBar + "   2");  // the "-" alone, under the labels
  EXPECT_EQ(tape_row(3), "           2.0000  = " + kBar + "   3");
  EXPECT_EQ(tape_row(4), "           3.0000    " + kBar + "   4");  // the result
  EXPECT_EQ(tape_row(5), std::string(21, ' ') + kBar + "   5");     // an empty line
  EXPECT_EQ(tape_row(6), std::string(21, ' ') + kBar + "    ");     // nothing yet
}

// Every label whole, the memory keys' two characters included, and the widest value.
TEST_F(CalculatorTest, TheTapeShowsEachKeysFullLabel) {
  run("7=M+MRMCM-999999999.999N=S");
  EXPECT_EQ(tape_row(1), "           7.0000  = " + kBar + "   1");
  EXPECT_EQ(tape_row(2), "           7.0000  M+" + kBar + "   2");
  EXPECT_EQ(tape_row(3), "           7.0000  MR" + kBar + "   3");
  EXPECT_EQ(tape_row(4), "           7.0000  MC" + kBar + "   4");
  EXPECT_EQ(tape_row(5), "           7.0000  M-" + kBar + "   5");
  EXPECT_EQ(tape_row(6), "-999,999,999.9990  = " + kBar + "   6") << "the widest value on the negative side";
}

TEST_F(CalculatorTest, TheTapeScrollsWithinItsLinesAndTClearsIt) {
  // Fourteen lines: the last 13 are shown.
  std::string keys;
  for (int i = 0; i < 14; ++i) keys += "1=";
  run(keys + kUp + kUp + kDown + kDown + "T" + "S");
  // Each cursor key is two bytes; the screen is kept when each byte is asked for.
  const int up = 28;  // the first byte of the first cursor up
  EXPECT_EQ(tape_row(1, up).substr(22), "   2");
  EXPECT_EQ(tape_row(1, up + 2).substr(22), "   1");   // after up
  EXPECT_EQ(tape_row(1, up + 4).substr(22), "   1");   // up again: at the top
  EXPECT_EQ(tape_row(1, up + 6).substr(22), "   2");   // down
  EXPECT_EQ(tape_row(13, up + 8).substr(22), "  14");  // down again: at the end
  EXPECT_EQ(keyboard.bells, 2);
  EXPECT_EQ(tape_row(1), std::string(21, ' ') + kBar + "    ");  // after T
}

TEST_F(CalculatorTest, WindowFaceAndClosing) {
  console::print_at(10, 30, 0, "underneath");
  keyboard.type("Q");
  EXPECT_EQ(calculator(field, 10), 0);
  EXPECT_EQ(seen(0, 4, 12 + 18, 16), "Calculator-02.09");
  EXPECT_EQ(seen(0, 4 + 5, 12 + 2, 2), "MC");
  EXPECT_EQ(seen(0, 4 + 13, 12 + 23, 1), "%");
  EXPECT_EQ(seen(0, 4 + 14, 12 + 5, 7), "F1=Help");
  EXPECT_EQ(memory().substr(0, 18), shown("0.0000"));
  EXPECT_EQ(screen_text(10, 30, 10), "underneath");  // the window is gone again
}

TEST_F(CalculatorTest, NoWindowLeftReturnsMinusOneAtOnce) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(console::open_window(0, 0, 2, 10, 0), 0);
  EXPECT_EQ(calculator(field, 10), -1);
  EXPECT_TRUE(screens.empty());
}

TEST(CalculatorNumber, DisplayTextAndRange) {
  struct Case {
    double value;
    const char* text;
  };
  for (Case c : {Case{0, "            0.0000"}, Case{1000, "        1,000.0000"},
                 Case{-1234.5, "       -1,234.5000"}, Case{999999999.9999, "  999,999,999.9999"},
                 Case{-999999999.999, " -999,999,999.9990"}, Case{0.00005, "            0.0001"}}) {
    char text[kCalculatorTextSize];
    calculator_text(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
  EXPECT_TRUE(calculator_in_range(999999999.9999));
  EXPECT_FALSE(calculator_in_range(1000000000.0));
  EXPECT_TRUE(calculator_in_range(-999999999.999));
  EXPECT_FALSE(calculator_in_range(-999999999.9995));
  EXPECT_FALSE(calculator_in_range(kCalculatorDivisionByZero));
  EXPECT_TRUE(calculator_digit_fits(99999999));
  EXPECT_FALSE(calculator_digit_fits(123456789));
}

class CalculatorTapeTest : public DialogTest {};

// Fills the arena with blocks the size of a tape line.
void fill_arena() {
  while (runtime::arena_alloc(CalculatorTape::kLineSize) != runtime::kNullFar) {}
}

TEST_F(CalculatorTapeTest, AShortArenaGivesAShorterRingThatStillWorks) {
  std::vector<runtime::FarPtr> blocks;
  for (runtime::FarPtr b; (b = runtime::arena_alloc(CalculatorTape::kLineSize)) != runtime::kNullFar;)
    blocks.push_back(b);
  // Two neighbouring blocks freed make room for one line (a block is split off a
  // larger free one).
  for (size_t i : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{6}, size_t{7}})
    runtime::arena_free(blocks[i]);
  CalculatorTape tape;
  ASSERT_EQ(tape.open(), 3);
  for (const char* text : {"one", "two", "three", "four", "five"}) tape.add(text);
  EXPECT_EQ(tape.counter(), 5);
  EXPECT_EQ(tape.first_held(), 2);
  EXPECT_EQ(tape.line(1), nullptr);
  EXPECT_STREQ(tape.line(2), "three");
  EXPECT_STREQ(tape.line(4), "five");
  EXPECT_FALSE(tape.scroll_up());  // the first line shown is the first held
  tape.close();

  // No line at all: nothing is kept, nothing breaks.
  fill_arena();
  ASSERT_EQ(tape.open(), 0);
  tape.add("lost");
  EXPECT_EQ(tape.line(0), nullptr);
  EXPECT_FALSE(tape.scroll_down());
}

TEST_F(CalculatorTapeTest, TheCounterStartsAgainBeforeItWraps) {
  CalculatorTape tape;
  ASSERT_EQ(tape.open(), CalculatorTape::kMostLines);
  for (int i = 0; i < CalculatorTape::kCounterLimit - 1; ++i) tape.add("x");
  EXPECT_EQ(tape.counter(), CalculatorTape::kCounterLimit - 1);
  tape.add("last");
  EXPECT_EQ(tape.counter(), 0);
  EXPECT_EQ(tape.line(0), nullptr);
  tape.add("first again");
  EXPECT_STREQ(tape.line(0), "first again");
  tape.close();
}

}  // namespace
}  // namespace dialogs
