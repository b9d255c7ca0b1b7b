// Numbered messages: the message line, the fall-back text, the cache, the window with
// its continuation lines and paging, stream text before the console is open, fatal
// messages, and the two standard prompts.
#include "dialogs/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/message_file.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "runtime/system_record.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace dialogs {
namespace {

using test_support::MessageEntry;

// The keys of the station's definitions as a PC keyboard sends them (0, scan code).
const std::string kUp = std::string("\0H", 2);
// The length is given because the first byte is 0: built from the literal alone, the string would
// end there and be empty.
const std::string kDown = std::string("\0P", 2);
const std::string kF1 = std::string("\0;", 2);

const std::string kEscape = "\x1b";
using Location = runtime::MessageLocation;

// The location and the code are two types: a call that swaps them does not compile.
static_assert(std::is_invocable_v<decltype(&show_message), Location, int16_t, const char*>);
// Fails to compile only while the two types do not convert into each other; the next assertion,
// with plain numbers, is the one that breaks as soon as a number turns into a location by itself,
// so callers must write Location{3}.
static_assert(!std::is_invocable_v<decltype(&show_message), int16_t, Location, const char*>);
static_assert(!std::is_invocable_v<decltype(&show_message), int, int, const char*>);

// A system help that a prompt or the message window started: the data code its window
// shows (AHELP is set, so help shows its four values until Escape), and the screen rows
// 0 to 23 as they stood when function key 1 was asked for.
struct HelpCall {
  // The character right behind the label in the help window.
  char code;
  std::vector<std::string> rows;
};

// Every key read leaves a snapshot of the screen, so a test can look at windows and prompts that
// are gone again by the time the call returns. Tests queue the keys first, make the call, then
// examine the snapshots.
class MessagesTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    // Both variables name the directory in which write_messages puts UTMESSAG.DAT.
    dos.fake.environment["AFILES"] = dir.path();
    dos.fake.environment["AUSER"] = dir.path();
    runtime::system_record().initialised = 1;
    // Together these give the start of the identification text: "%s%02d:%5s:" makes
    // "ZPAY10:02.00:", 13 characters, on which the column numbers in the tests depend.
    runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
    // While the flag is set, show_message returns the code and displays nothing, so each test has
    // to start with it cleared.
    console::message_line_flag() = 0;
    // The cache is looked up before the file; an entry left by an earlier test would hide the text
    // this test writes.
    message_cache_reset_for_tests();
    dos.fake.environment["AHELP"] = "1";
    // Runs before a key is taken, while the window or prompt that waits for it is still on the
    // screen.
    console.fake.before_key = [this] {
      screens.emplace_back();
      for (int row = 0; row < 24; ++row) screens.back().push_back(screen_text(row));
    };
    use_pc_screen();
    console::shadow_recording_level() = 1;
    namespace station = console::station;
    // Entries 0, 1 and 4 match kUp, kDown and kF1. The leading 0 of the typed key is written as
    // 0x80 here, as a 0 would end the literal.
    put_station_text(console::station::key_sequence(0), "\x80H");
    put_station_text(console::station::key_sequence(1), "\x80P");
    put_station_text(console::station::key_sequence(4), "\x80;");
    // The window's separator is drawn with this byte, hence the rows of 60 "=" expected below.
    console::station_record()[console::station::kHorizontalLine] = '=';
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture and must not outlive it.
    console.fake.before_key = nullptr;
    message_cache_reset_for_tests();
    platform::dos_files_reset_for_tests();
  }

  // `highest` goes into the file's header, and a code above it falls back even if an entry exists.
  // An entry is code, type, form, line count, text and, for a chain, the code of the next line.
  void write_messages(int32_t highest, const std::vector<MessageEntry>& entries) {
    test_support::write_message_file(dir.path(), highest, entries);
  }
  // Each help: a screen whose help window shows the data code, after the screen of the
  // key read that started it.
  std::vector<HelpCall> help_calls() const {
    std::vector<HelpCall> calls;
    // Starts at 1 since a help needs a snapshot before it. With F1, Escape and Return, the
    // snapshot showing the label gives the code and the one before it gives the message window,
    // which makes one call.
    for (size_t i = 1; i < screens.size(); ++i) {
      const size_t at = screens[i][kHelpCodeRow].find(kHelpCodeLabel);
      if (at != std::string::npos)
        calls.push_back({screens[i][kHelpCodeRow][at + kHelpCodeLabel.size()], screens[i - 1]});
    }
    return calls;
  }
  // The screens on which the exit line asked for its key on row 23.
  int exit_lines_on_row_23() const {
    int count = 0;
    // The comparison adds 1 for a snapshot that matches and 0 otherwise.
    for (const auto& screen : screens)
      count += screen[23].starts_with("Abort exit, Quit, Product menu, Module menu:");
    return count;
  }
  // Cuts or fills to the width, as "%-58.58s" and "%-60.60s" do in the code under test.
  static std::string padded(const std::string& text, size_t width) {
    std::string result = text.substr(0, width);
    result.resize(width, ' ');
    return result;
  }

  // The help window of rows 8 to 15 from column 10 shows "   Data or Value:X:" on its
  // fourth line.
  static constexpr int kHelpCodeRow = 12;
  inline static const std::string kHelpCodeLabel = "Data or Value:";
  // Grows through the whole test, in the order of the key reads; it is not emptied between two
  // prompts.
  std::vector<std::vector<std::string>> screens;
  platform::ScopedFakeDos dos;
  test_support::TempDirectory dir;
};

TEST_F(MessagesTest, CodeZeroShowsNothing) {
  write_messages(10, {{5, 'E', 0, 1, "File %s is missing"}});
  EXPECT_EQ(show_message(Location{3}, 0, "X"), 0);
  EXPECT_EQ(screen_text(23), std::string(80, ' '));
  EXPECT_EQ(console::message_line_flag(), 0);
}

TEST_F(MessagesTest, TheMessageLineShowsTheIdentificationAndOnlyTheFirstOfTwo) {
  write_messages(10, {{5, 'E', 0, 1, "File %s is missing"}, {6, 'E', 0, 1, "Second"}});
  EXPECT_EQ(show_message(Location{12}, 5, "ZPAY0113.DAT"), 5);
  // The record's text as stored, cut to 58 characters.
  std::string expected = "ZPAY10:02.00:12/5E-" + padded("File %s is missing", 58);
  // 19 characters of identification and 58 of text make 77. The "%s" stays visible because the
  // message line prints the record's text as an argument, not as a format.
  EXPECT_EQ(screen_text(23, 0, 77), expected);
  EXPECT_EQ(console::message_line_flag(), 1);
  EXPECT_EQ(show_message(Location{13}, 6, ""), 6);
  EXPECT_EQ(screen_text(23, 0, 77), expected) << "the second is not shown";
}

TEST_F(MessagesTest, WithTheMessageFileAbsentTheFallBackTextAndTheContinuePrompt) {
  // The continue prompt blanks the message again before show_message returns, so the text is
  // looked for in the output stream and not on the final screen.
  use_ansi_terminal();
  console.fake.type("\r");
  EXPECT_EQ(show_message(Location{7}, 87, "UTPATHTB.DAT"), 87);
  std::string out = take_output();
  EXPECT_NE(out.find("ZPAY10:02.00:7/87-Please refer to manual for error description."), std::string::npos)
      << out;
  EXPECT_NE(out.find("Please Enter RTN To Continue:"), std::string::npos);
  EXPECT_LT(out.find("Please refer"), out.find("Please Enter RTN"));
  EXPECT_TRUE(console.fake.keys.empty());
  EXPECT_EQ(console::message_line_flag(), 0) << "the continue prompt acknowledged it";
}

TEST_F(MessagesTest, UnreadableMessagesFallBack) {
  struct Case {
    const char* what;
    std::string file;  // the bytes of UTMESSAG.DAT
    int16_t code;
  } cases[] = {
      {"short header", std::string("\0\0\0\1\0\0", 6), 1},
      {"code above the highest", "", 11},
      {"negative code", "", -3},
      {"record beyond the end", "", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file.empty()) {
      write_messages(10, {{1, 0, 0, 1, "One"}});
      // The 204 bytes that remain still hold the highest code, 10: codes 11 and -3 stop at the
      // range check, while 9 passes it and fails when its record is read.
      std::filesystem::resize_file(dir / "UTMESSAG.DAT", 68 * 3);
    } else {
      dir.write("UTMESSAG.DAT", c.file);
    }
    console.fake.type("\r");
    EXPECT_EQ(show_message(Location{1}, c.code, ""), c.code);
    EXPECT_TRUE(console.fake.keys.empty()) << "the continue prompt waited";
    // The prompt's clearing of the flag is also what lets the next case show its message.
    EXPECT_EQ(console::message_line_flag(), 0);
  }
}

TEST_F(MessagesTest, MessageSixtyTwoShowsFromTheCacheWhenTheFileIsGone) {
  write_messages(70, {{62, 'W', 0, 1, "Please answer Y or N"}, {63, 0, 0, 1, "Not cached"}});
  load_message_cache();
  EXPECT_TRUE(message_cache_loaded());
  std::filesystem::remove(dir / "UTMESSAG.DAT");
  EXPECT_EQ(show_message(Location{44}, 62, ""), 62);
  EXPECT_EQ(screen_text(23, 0, 20), "ZPAY10:02.00:44/62W-");
  EXPECT_EQ(screen_text(23, 20, 20), "Please answer Y or N");
  EXPECT_EQ(console::message_line_flag(), 1);
  // Message 62 has not been acknowledged; with the flag still set, 63 would return at once and
  // leave the typed key unread.
  console::message_line_flag() = 0;
  console.fake.type("\r");
  show_message(Location{44}, 63, "");
  EXPECT_EQ(screen_text(23), std::string(80, ' ')) << "63 is not cached: fall-back, prompt, cleared";
}

TEST_F(MessagesTest, ACacheLoadedWithoutTheFileHoldsNothing) {
  load_message_cache();
  EXPECT_TRUE(message_cache_loaded());
  write_messages(70, {{62, 0, 0, 1, "From the file"}});
  EXPECT_EQ(show_message(Location{44}, 62, ""), 62);
  // Type 0 prints no type character, so the text begins at column 19 and not at 20 as with "62W-".
  EXPECT_EQ(screen_text(23, 19, 13), "From the file");
}

// The first record's count of 3 limits the chain: one line is filled from record 30, then 40 and
// 41 are read, and 42 and 43 are left alone although the links go on.
TEST_F(MessagesTest, AWindowMessageShowsItsLineCountOfAFiveLinkChain) {
  write_messages(30, {
                         {30, 'I', 'W', 3, "Line one %s", 40},
                         {40, 0, 0, 0, "Line two %s", 41},
                         {41, 0, 0, 0, "Line three", 42},
                         {42, 0, 0, 0, "Line four", 43},
                         {43, 0, 0, 0, "Line five", 0},
                     });
  // The window form discards waiting keys before it opens, so these must arrive only when a key is
  // waited for.
  console.fake.type_when_waited(kF1 + kEscape + "\r");
  EXPECT_EQ(show_message(Location{12}, 30, "X.DAT"), 30);
  const std::vector<HelpCall> calls = help_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, 'X');
  const std::vector<std::string>& rows = calls[0].rows;
  // Three text lines and two more: a box of rows 7 to 14 from column 9.
  EXPECT_EQ(rows[8].substr(10, 60), padded("Line one X.DAT", 60));
  EXPECT_EQ(rows[9].substr(10, 60), padded("Line two X.DAT", 60));
  EXPECT_EQ(rows[10].substr(10, 60), padded("Line three", 60));
  EXPECT_EQ(rows[11].substr(10, 60), std::string(60, '='));
  EXPECT_EQ(rows[12].substr(10, 60),
            padded("Message Number: 12/ 30I:   Program:ZPAY10:    Version:02.00:", 60));
  EXPECT_EQ(rows[13].substr(43, 26), "Touch any key to continue:");
  EXPECT_EQ(rows[14].substr(14, 16), "F1=Standard Keys");
  EXPECT_EQ(console::message_line_flag(), 1);
  EXPECT_EQ(screen_text(8, 10, 8), std::string(8, ' ')) << "closed again";
}

// The record has no "W" form; the open window alone, by its number above 0, sends the message to
// the window form.
TEST_F(MessagesTest, WhileAWindowIsOpenALineMessageGoesToTheWindow) {
  write_messages(30, {{20, 'E', 0, 1, "Line form"}});
  ASSERT_EQ(console::open_window(2, 2, 5, 40, 0), 0);
  console.fake.type("\r");
  show_message(Location{1}, 20, "");
  EXPECT_TRUE(console.fake.keys.empty()) << "the window waited for its key";
  EXPECT_EQ(screen_text(23), std::string(80, ' '));
}

TEST_F(MessagesTest, AWindowMessageWithoutArenaRoomGoesToTheMessageLine) {
  write_messages(30, {{30, 'I', 'W', 3, "Windowed"}});
  // The window needs 61 * (3 + 2) = 305 bytes. The large blocks can leave up to 999 free, enough
  // for it, so the small ones use up the rest.
  while (runtime::arena_alloc(1000) != runtime::kNullFar) {}
  while (runtime::arena_alloc(6) != runtime::kNullFar) {}
  EXPECT_EQ(show_message(Location{2}, 30, ""), 30);
  EXPECT_EQ(screen_text(23, 0, 27), "ZPAY10:02.00:2/30I-Windowed");
}

TEST_F(MessagesTest, BeforeTheConsoleIsOpenAMessageIsStreamTextAndWaitsForAKey) {
  write_messages(30, {{8, 'E', 0, 1, "Starting"}});
  runtime::console_open_flag() = 0;
  console.fake.type("q");
  // Drops what the set-up wrote, as the output is compared whole below.
  take_output();
  EXPECT_EQ(show_message(Location{0}, 8, ""), 8);
  EXPECT_EQ(take_output(),
            "\r\n\aZPAY10:02.00:0/8E-" + padded("Starting", 58) + "\r\nPress Press RTN To Continue:");
  EXPECT_TRUE(console.fake.keys.empty());
  EXPECT_EQ(console::message_line_flag(), 1);
}

TEST_F(MessagesTest, AFatalMessageEndsTheProcess) {
  write_messages(30, {{9, 'F', 0, 1, "Cannot go on"}});
  // The status is the 0 given to fatal_exit, which show_message calls after it has shown the
  // record and closed the file.
  EXPECT_EQ(platform::exit_status_of([&] { show_message(Location{5}, 9, ""); }), 0) << "the program went on";
}

TEST_F(MessagesTest, AFortyLineWindowPagesSixteenLinesAtATime) {
  std::vector<char> lines(61 * 40, 0);
  for (int i = 0; i < 38; ++i) std::snprintf(&lines[61 * i], 61, "Line %02d", i + 1);
  std::snprintf(&lines[61 * 38], 61, "%s", std::string(60, '=').c_str());
  // Because the last line begins with "Message", it and the separator stay at the foot of each
  // page, and only the 38 lines before them are paged: 1 to 16, 17 to 32 and 33 to 38.
  std::snprintf(&lines[61 * 39], 61, "Message Number:  1/  2:");
  // Help shows each page; up on the first page and down on the last do nothing.
  console.fake.type(kF1 + kEscape + kUp + kF1 + kEscape + kDown + kF1 + kEscape + kDown + kF1 + kEscape +
                    kDown + kF1 + kEscape + kUp + kF1 + kEscape + "\r");
  EXPECT_EQ(message_window(40, 2, lines.data()), 0);
  ASSERT_EQ(help_calls().size(), 6u);
  // Sixteen lines and two: a box of rows 1 to 21, text on rows 2 to 17 from column 10.
  const char* first_lines[] = {"Line 01", "Line 01", "Line 17", "Line 33", "Line 33", "Line 17"};
  for (size_t i = 0; i < help_calls().size(); ++i) {
    EXPECT_EQ(help_calls()[i].rows[2].substr(10, 7), first_lines[i]) << "call " << i;
  }
  EXPECT_EQ(help_calls()[3].rows[7].substr(10, 7), "Line 38");
  EXPECT_EQ(help_calls()[3].rows[8].substr(10, 60), std::string(60, ' ')) << "empty after the last line";
  EXPECT_EQ(help_calls()[0].rows[17].substr(10, 7), "Line 16");
  EXPECT_EQ(help_calls()[0].rows[18].substr(10, 60), std::string(60, '='));
  EXPECT_EQ(help_calls()[0].rows[19].substr(10, 23), "Message Number:  1/  2:");
  EXPECT_EQ(help_calls()[0].rows[20].substr(10, 25), "Up/Dn Arrows to see more.");
  EXPECT_EQ(help_calls()[0].rows[20].substr(43, 26), "Touch any key to continue:");
}

TEST_F(MessagesTest, ANegativeCountHasNoHelpAndAShortWindowDoesNotPage) {
  std::vector<char> lines(61 * 2, 0);
  std::snprintf(&lines[0], 61, "First");
  std::snprintf(&lines[61], 61, "Second");
  // With a negative count F1 is a key like others and ends the wait, so no Escape follows it.
  console.fake.type(kF1);
  EXPECT_EQ(message_window(-2, 0, lines.data()), 0);
  EXPECT_TRUE(help_calls().empty()) << "F1 closed the window";
  console.fake.type(kDown);
  EXPECT_EQ(message_window(2, 0, lines.data()), 0);
  EXPECT_TRUE(console.fake.keys.empty()) << "without paging, cursor down closes";
}

TEST_F(MessagesTest, ConfirmAcceptsLowerCaseAndAsksAgainAfterOtherAnswers) {
  write_messages(70, {{62, 0, 0, 1, "Answer Y or N"}});
  struct Case {
    std::string keys;
    int16_t answer;
  } cases[] = {{"y\r", 1}, {"n\r", 0}, {"Y\r", 1}, {"x\rN\r", 0}};
  for (const Case& c : cases) {
    // A set flag would keep message 62 from being shown after the wrong answer "x".
    console::message_line_flag() = 0;
    console.fake.type(c.keys);
    EXPECT_EQ(confirm(), c.answer) << c.keys;
    EXPECT_TRUE(console.fake.keys.empty());
    EXPECT_EQ(screen_text(22, 60, 20), std::string(20, ' ')) << "the question is erased";
  }
  // Another answer shows message 62 and asks again; help shows while it asks.
  console.fake.type("x\r" + kF1 + kEscape + "y\r");
  EXPECT_EQ(confirm(), 1);
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].code, 'Y');
  // Location 44 is confirm's own; the cache is empty here, so message 62 comes from the file.
  EXPECT_EQ(help_calls()[0].rows[23].substr(0, 19), "ZPAY10:02.00:44/62-");
  EXPECT_EQ(help_calls()[0].rows[22].substr(60, 13), "ARE YOU SURE ");
  // Column 73, between the two parts of the question, is not compared.
  EXPECT_EQ(help_calls()[0].rows[22].substr(74, 6), " (Y/N)");
}

TEST_F(MessagesTest, ContinuePromptHelpExitLineAndAcknowledgement) {
  write_messages(10, {{5, 'E', 0, 1, "Something"}});
  // Leaves an unacknowledged message on row 23, so that the prompt has a flag and a row to clear.
  show_message(Location{1}, 5, "");
  ASSERT_EQ(console::message_line_flag(), 1);
  // Control-Z: the exit line on row 23, whose "A" comes back, then the help.
  console.fake.type(kF1 + kEscape + "\x1a" + "A" + kEscape + "\r");
  EXPECT_EQ(continue_prompt(), 0);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].code, 'R');
  EXPECT_EQ(help_calls()[0].rows[22].substr(0, 29), "Please Enter RTN To Continue:");
  EXPECT_EQ(help_calls()[1].code, 'R');
  EXPECT_EQ(exit_lines_on_row_23(), 1);
  EXPECT_TRUE(console.fake.keys.empty());
  EXPECT_EQ(console::message_line_flag(), 0);
  EXPECT_EQ(screen_text(22), std::string(80, ' '));
  EXPECT_EQ(screen_text(23), std::string(80, ' '));
}

}  // namespace
}  // namespace dialogs
