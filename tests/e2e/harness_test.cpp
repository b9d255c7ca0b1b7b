// The terminal harness's own tests: what a program writes lands in the right cells
// with the right attributes, keys arrive as the terminal's bytes, ends and signals
// are seen, waits give up on time, and the terminal settings a program leaves are
// visible. They drive the test-only program harness_echo.
#include "tests/e2e/harness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

ProcessSpec echo_spec(std::vector<std::string> actions) {
  // The program's path goes in front as argv[0], so the actions start at argv[1].
  actions.insert(actions.begin(), test_program_path("harness_echo"));
  return {.argv = actions};
}

// Runs harness_echo with the actions and waits for it to end; the screen stays.
Terminal echo_to_end(std::vector<std::string> actions, ScreenSize size = {}) {
  Terminal terminal(echo_spec(std::move(actions)), size);
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0)) << terminal.dump();
  return terminal;
}

// True when the whitespace-separated word stands in the text (an stty flag).
bool has_word(const std::string& text, const std::string& word) {
  std::istringstream words(text);
  std::string found;
  while (words >> found) {
    // Whole words are compared, so "echo" does not match "-echo", the form stty prints when the
    // flag is off. The second form accepts a word that stty ends with a semicolon.
    if (found == word || found == word + ";") return true;
  }
  return false;
}

// Sets (or removes) a variable of this test process for one test, and puts back
// what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer getenv returned.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set, which is different from set to an empty
    // string, so it is removed again.
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

long long elapsed_ms(Clock::time_point since) {
  // The cast rounds down, so 299.9 ms counts as 299 and a lower bound of 300 is not met too early.
  return std::chrono::duration_cast<milliseconds>(Clock::now() - since).count();
}

// --- the screen ----------------------------------------------------------------

TEST(TerminalScreen, CursorAddressedTextLandsInItsCells) {
  // Escape sequences count rows and columns from 1, the harness from 0: ESC [5;10H puts the h of
  // "hello" in cell (4, 9), and ESC [25;80H puts the Z in the last cell, (24, 79).
  Terminal terminal = echo_to_end({"print",
                                   "\x1b[2J\x1b[5;10Hhello\x1b[25;80HZ\x1b[1;1H"
                                   "┌──┐\r\n│ab│\r\n└──┘"});
  EXPECT_EQ(terminal.row(4), "         hello");
  // Untrimmed, the row has the full width: 9 blanks, 5 letters and 66 blanks make 80.
  EXPECT_EQ(terminal.row(4, Trim::No), "         hello" + std::string(66, ' '));
  EXPECT_EQ(terminal.cell(4, 9).ch, U'h');
  EXPECT_EQ(terminal.cell(4, 8).ch, U' ');
  EXPECT_EQ(terminal.cell(24, 79).ch, U'Z');
  EXPECT_EQ(terminal.row(0), "┌──┐");
  EXPECT_EQ(terminal.row(2), "└──┘");
  EXPECT_EQ(terminal.cell(1, 0).ch, U'\u2502');
  // The bytes are the UTF-8 form of U+2500, the horizontal line of the box.
  EXPECT_EQ(terminal.cell(0, 1).text, "\xe2\x94\x80");
  // Columns count cells, not bytes: the three-byte corner before "ab" is one column.
  EXPECT_EQ(terminal.find_text("ab"), (Position{1, 1}));
  EXPECT_EQ(terminal.find_text("hello"), (Position{4, 9}));
  EXPECT_EQ(terminal.find_text("absent"), std::nullopt);
  std::string screen = terminal.screen_text();
  // 25 rows have 24 newlines between them and none after the last.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 24);
  // The two newlines after the box show that an empty row keeps its place: row 3 is blank and
  // "hello" is in row 4.
  EXPECT_TRUE(screen.starts_with("┌──┐\n│ab│\n└──┘\n\n         hello\n\n")) << screen;
}

TEST(TerminalScreen, WideCharactersTakeTwoCells) {
  Terminal terminal = echo_to_end({"print", "\x1b[3;1H日本x"});
  EXPECT_EQ(terminal.cell(2, 0).ch, U'日');
  EXPECT_EQ(terminal.cell(2, 0).width, 2);
  // The second half of a wide character is a cell of width 0. The two characters thus fill columns
  // 0 to 3 and the x is in column 4, though row() returns only three characters.
  EXPECT_EQ(terminal.cell(2, 1).width, 0);
  EXPECT_EQ(terminal.cell(2, 2).ch, U'本');
  EXPECT_EQ(terminal.cell(2, 4).ch, U'x');
  EXPECT_EQ(terminal.row(2), "日本x");
  EXPECT_EQ(terminal.find_text("x"), (Position{2, 4}));
}

TEST(TerminalScreen, CursorPositionAndVisibility) {
  Terminal shown = echo_to_end({"print", "\x1b[12;34H"});
  EXPECT_EQ(shown.cursor(), (Cursor{11, 33, true}));
  Terminal hidden = echo_to_end({"print", "\x1b[?25l\x1b[25;1Habc"});
  // Three letters written from column 0 leave the cursor in column 3. The position is still
  // reported while the cursor is hidden.
  EXPECT_EQ(hidden.cursor(), (Cursor{24, 3, false}));
}

TEST(TerminalScreen, AttributesReadBackAsSent) {
  struct Case {
    const char* sgr;
    int fg, bg;
    bool bold, underline, blink, reverse;
  };
  // Colors are palette numbers: 31 gives 1, the bright 93 and 104 give 11 and 12, and 38;5;200
  // gives 200. A 38;2 color has no number and reads as kDirectColor. Bold does not brighten 33
  // from 3 to 11, and reverse is only a flag: with 7;36;41 the foreground stays 6 and the
  // background 1.
  const Case cases[] = {
      {"0", kDefaultColor, kDefaultColor, false, false, false, false},
      {"31;44", 1, 4, false, false, false, false},
      {"1;33", 3, kDefaultColor, true, false, false, false},
      {"5;37;40", 7, 0, false, false, true, false},
      {"7", kDefaultColor, kDefaultColor, false, false, false, true},
      {"4", kDefaultColor, kDefaultColor, false, true, false, false},
      {"93;104", 11, 12, false, false, false, false},
      {"38;5;200;48;5;17", 200, 17, false, false, false, false},
      {"1;5;7;36;41", 6, 1, true, false, true, true},
      {"38;2;1;2;3", kDirectColor, kDefaultColor, false, false, false, false},
  };
  // Each case paints one cell, in its own column, from a reset pen.
  std::string painting = "\x1b[2J";
  // The reset keeps one case's attributes from leaking into the next. An X and a blank take two
  // columns, so case 3 is in column 6.
  for (const Case& c : cases) painting += "\x1b[0m\x1b[" + std::string(c.sgr) + "mX ";
  Terminal terminal = echo_to_end({"print", painting});
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string("SGR ") + c.sgr);
    Cell cell = terminal.cell(0, static_cast<int>(2 * i));
    EXPECT_EQ(cell.ch, U'X');
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.underline, c.underline);
    EXPECT_EQ(cell.blink, c.blink);
    EXPECT_EQ(cell.reverse, c.reverse);
  }
}

TEST(TerminalScreen, BellsAreCounted) {
  Terminal terminal = echo_to_end({"print", "a\ab\a"});
  EXPECT_EQ(terminal.bells(), 2);
  // A bell takes no cell, so the two letters stand side by side.
  EXPECT_EQ(terminal.row(0), "ab");
}

TEST(TerminalScreen, SizeIsSettable) {
  // The size is checked from both sides: the program prints the one it is told, and the harness
  // must have a cell at row 30, column 100 of its own screen.
  Terminal terminal = echo_to_end({"size", "print", "\x1b[30;100HE"}, {.rows = 30, .cols = 100});
  EXPECT_EQ(terminal.row(0), "size=30x100");
  EXPECT_EQ(terminal.cell(29, 99).ch, U'E');
  EXPECT_EQ(terminal.row(1, Trim::No).size(), 100u);
  EXPECT_NE(terminal.stty_at_start().find("rows 30; columns 100;"), std::string::npos)
      << terminal.stty_at_start();
}

// --- the byte stream -------------------------------------------------------------

TEST(TerminalOutput, EveryByteBeforeTheEndIsRead) {
  std::string block(60000, 'x');
  block += "END";
  Terminal terminal = echo_to_end({"print", block});
  // The raw bytes are compared as well as the screen, because all but the last rows have scrolled
  // away and a loss there would not show.
  EXPECT_EQ(terminal.raw_output(), block);
  // 60000 is 750 full rows: "END" starts a row of its own at the bottom.
  EXPECT_EQ(terminal.row(23), std::string(80, 'x'));
  EXPECT_EQ(terminal.row(24), "END");
}

// A line shown and cleared again within one write is on the screen at no wait, but a
// watch sees it; a line never shown is never seen.
TEST(TerminalOutput, AWatchSeesALineThatCameAndWentWithinOneRead) {
  Terminal terminal(echo_spec({"print", "\x1b[24;1Hflash\x1b[24;1H\x1b[2K\x1b[1;1Hdone"}));
  // The watch is set before the first wait. The second terminal prints "flask", which differs only
  // in its last letter, so that a watch which fires on any passing text would be found out.
  terminal.watch_for([&] { return terminal.row(23) == "flash"; });
  Terminal other(echo_spec({"print", "\x1b[24;1Hflask\x1b[24;1H\x1b[2K\x1b[1;1Hdone"}));
  other.watch_for([&] { return other.row(23) == "flash"; });
  ASSERT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
  ASSERT_EQ(other.wait_for_exit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.row(0), "done");
  // The row is empty at the end, so seen() cannot be answered from the final screen.
  EXPECT_EQ(terminal.row(23), "");
  EXPECT_TRUE(terminal.seen());
  EXPECT_FALSE(other.seen());
}

TEST(TerminalOutput, BytesSinceAMark) {
  Terminal terminal(echo_spec({"raw", "print", "ready", "keys"}));
  ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
  // The mark is taken once "ready" has arrived, so that bytes_since holds only the answer to what
  // is typed next.
  size_t mark = terminal.mark();
  terminal.type("ab");
  // Waiting for the line end keeps the comparison from running on half an answer.
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.bytes_since(mark).ends_with("\r\n"); }));
  EXPECT_EQ(terminal.bytes_since(mark), "61 62\r\n");
  // No echo of "ab" stands between "ready" and the hex, since raw mode is on.
  EXPECT_EQ(terminal.raw_output(), "ready61 62\r\n");
  terminal.type("q");
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
}

TEST(TerminalOutput, QueriesOfTheProgramAreAnswered) {
  Terminal terminal = echo_to_end({"raw", "print", "\x1b[3;7H", "ask-cursor", "restore"});
  // The reply counts from 1, like the request that placed the cursor: row 3, column 7. It shows
  // without its ESC.
  EXPECT_TRUE(terminal.find_text("reply=[3;7R")) << terminal.dump();
}

// --- keys ------------------------------------------------------------------------

// Types each key at harness_echo in raw mode and compares the bytes it read, as hex.
void expect_keys_arrive(const std::vector<std::pair<std::string, std::string>>& typed_and_hex) {
  // Raw mode is needed for keys such as control-C and control-Z: outside it the terminal turns
  // them into signals and the program would not read 03 or 1a.
  Terminal terminal(echo_spec({"raw", "print", "ready\r\n", "keys", "restore"}));
  ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
  for (const auto& [typed, hex] : typed_and_hex) {
    SCOPED_TRACE("expecting " + hex);
    // The mark must come before the typing, or a quick answer could fall ahead of it and the wait
    // would run out.
    size_t mark = terminal.mark();
    terminal.type(typed);
    // The answer to one key is awaited before the next is typed, so two keys do not run together
    // into one line of hex.
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.bytes_since(mark).ends_with("\r\n"); }))
        << terminal.dump();
    EXPECT_EQ(terminal.bytes_since(mark), hex + "\r\n");
  }
  // A typed q ends the keys action, so it cannot be one of the cases.
  terminal.type("q");
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
}

TEST(TerminalKeys, ArriveAsTheBytesOfXtermAndTheLinuxConsole) {
  struct Case {
    Key key;
    const char* xterm;
    const char* linux_console;
  };
  // The columns differ for Home, End and F1 to F5; the other keys send the same bytes on both
  // terminals.
  const Case cases[] = {
      {Key::Up, "1b 5b 41", "1b 5b 41"},
      {Key::Down, "1b 5b 42", "1b 5b 42"},
      {Key::Right, "1b 5b 43", "1b 5b 43"},
      {Key::Left, "1b 5b 44", "1b 5b 44"},
      {Key::Home, "1b 5b 48", "1b 5b 31 7e"},
      {Key::End, "1b 5b 46", "1b 5b 34 7e"},
      {Key::PgUp, "1b 5b 35 7e", "1b 5b 35 7e"},
      {Key::PgDn, "1b 5b 36 7e", "1b 5b 36 7e"},
      {Key::Insert, "1b 5b 32 7e", "1b 5b 32 7e"},
      {Key::Delete, "1b 5b 33 7e", "1b 5b 33 7e"},
      {Key::F1, "1b 4f 50", "1b 5b 5b 41"},
      {Key::F2, "1b 4f 51", "1b 5b 5b 42"},
      {Key::F3, "1b 4f 52", "1b 5b 5b 43"},
      {Key::F4, "1b 4f 53", "1b 5b 5b 44"},
      {Key::F5, "1b 5b 31 35 7e", "1b 5b 5b 45"},
      {Key::F6, "1b 5b 31 37 7e", "1b 5b 31 37 7e"},
      {Key::F7, "1b 5b 31 38 7e", "1b 5b 31 38 7e"},
      {Key::F8, "1b 5b 31 39 7e", "1b 5b 31 39 7e"},
      {Key::F9, "1b 5b 32 30 7e", "1b 5b 32 30 7e"},
      {Key::F10, "1b 5b 32 31 7e", "1b 5b 32 31 7e"},
      {Key::Escape, "1b", "1b"},
      {Key::Tab, "09", "09"},
      {Key::Enter, "0d", "0d"},
      {Key::Backspace, "7f", "7f"},
      {Key::CtrlC, "03", "03"},
      {Key::CtrlZ, "1a", "1a"},
  };
  std::vector<std::pair<std::string, std::string>> typed_and_hex;
  for (const Case& c : cases) {
    // Each key is typed twice in the same session, first as xterm sends it and then as the Linux
    // console does.
    typed_and_hex.emplace_back(key_bytes(c.key, Encoding::Xterm), c.xterm);
    typed_and_hex.emplace_back(key_bytes(c.key, Encoding::LinuxConsole), c.linux_console);
  }
  expect_keys_arrive(typed_and_hex);
}

TEST(TerminalKeys, XtermApplicationModeCursorKeys) {
  // Arrows, Home and End change their second byte from 5b to 4f. PgUp, F1 and Enter are here to
  // show that the mode leaves them alone.
  const std::pair<Key, const char*> cases[] = {
      {Key::Up, "1b 4f 41"},      {Key::Down, "1b 4f 42"}, {Key::Right, "1b 4f 43"},
      {Key::Left, "1b 4f 44"},    {Key::Home, "1b 4f 48"}, {Key::End, "1b 4f 46"},
      {Key::PgUp, "1b 5b 35 7e"}, {Key::F1, "1b 4f 50"},   {Key::Enter, "0d"},
  };
  std::vector<std::pair<std::string, std::string>> typed_and_hex;
  for (const auto& [key, hex] : cases) {
    typed_and_hex.emplace_back(key_bytes(key, Encoding::XtermApplication), hex);
  }
  expect_keys_arrive(typed_and_hex);
}

TEST(TerminalKeys, TypedTextArrivesUnchanged) {
  // A character of two UTF-8 bytes arrives as both of them, c3 a9, and a typed escape sequence is
  // not altered on its way.
  expect_keys_arrive({{"A", "41"}, {"h\xc3\xa9!", "68 c3 a9 21"}, {"\x1b[A", "1b 5b 41"}});
}

TEST(TerminalKeys, KeyHelperTypesTheEncodedBytes) {
  Terminal terminal(echo_spec({"raw", "print", "ready\r\n", "keys", "restore"}));
  ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
  terminal.key(Key::F10, Encoding::LinuxConsole);
  EXPECT_TRUE(terminal.wait_for_text("1b 5b 32 31 7e")) << terminal.dump();
  // Without an encoding the key goes out in xterm's normal form: Home is ESC [ H, not the
  // console's ESC [1~.
  terminal.key(Key::Home);
  EXPECT_TRUE(terminal.wait_for_text("1b 5b 48")) << terminal.dump();
  terminal.type("q");
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
}

// --- the program's end -------------------------------------------------------------

TEST(TerminalProcess, ExitStatusIsSeen) {
  // 255 is the largest code a wait status can carry, as only the low 8 bits of an exit code are
  // kept.
  for (int code : {0, 3, 255}) {
    Terminal terminal(echo_spec({"exit", std::to_string(code)}));
    EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(code));
  }
}

TEST(TerminalProcess, SignalsAreSeen) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGKILL}) {
    Terminal terminal(echo_spec({"print", "ready", "pause"}));
    // Waiting for "ready" makes sure that the program itself is running when the signal comes.
    ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
    EXPECT_TRUE(terminal.send_signal(signal_number));
    EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::killed_by(signal_number));
    // Once the end has been seen there is no process left to signal, and send_signal says so by
    // returning false.
    EXPECT_FALSE(terminal.send_signal(SIGTERM));
  }
}

TEST(TerminalProcess, ControlCOutsideRawModeInterruptsTheForegroundProgram) {
  Terminal terminal(echo_spec({"ctty", "pause"}));
  // Waiting for "ctty=" alone lets a "no" fail at once in the next check, with the screen in the
  // message, instead of after a timeout.
  ASSERT_TRUE(terminal.wait_for_text("ctty=")) << terminal.dump();
  EXPECT_TRUE(terminal.find_text("ctty=yes")) << terminal.dump();
  // Here the key is not data: the terminal turns byte 03 into SIGINT for its foreground process
  // group, which works only when it is the program's controlling terminal.
  terminal.key(Key::CtrlC);
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::killed_by(SIGINT));
}

TEST(TerminalProcess, DestructorKillsARunningProgram) {
  pid_t pid;
  {
    Terminal terminal(echo_spec({"print", "ready", "pause"}));
    ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
    pid = terminal.pid();
    // Signal 0 sends nothing and only asks whether the process exists.
    ASSERT_EQ(::kill(pid, 0), 0);
  }
  errno = 0;
  // A killed child that nobody has reaped would still exist for this call, so ESRCH shows that the
  // destructor also waited for it.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(TerminalProcess, AProgramThatCannotStartThrows) {
  EXPECT_THROW(Terminal({.argv = {"/nonexistent/program"}}), std::runtime_error);
  // The executable exists in this case, so only the missing directory can be the cause.
  EXPECT_THROW(Terminal({.argv = {test_program_path("harness_echo")}, .working_dir = "/nonexistent"}),
               std::runtime_error);
}

TEST(TerminalProcess, EnvironmentAndWorkingDirectory) {
  TempDir directory;
  // The variables are set before the Terminal is made, because the child gets a copy of the
  // environment as it is at its start.
  ScopedEnv inherited("ZPAY_E2E_INHERITED", "from the test");
  ScopedEnv removed("ZPAY_E2E_REMOVED", "must not be seen");
  ScopedEnv locale("LC_ALL", "C");
  ProcessSpec spec = echo_spec({"env", "TERM", "env", "LANG", "env", "LC_ALL", "env", "ZPAY_E2E_EXTRA", "env",
                                "ZPAY_E2E_INHERITED", "env", "ZPAY_E2E_REMOVED", "cwd"});
  // One change adds a variable and the other, with no value, removes one that this process has.
  spec.env = {{"ZPAY_E2E_EXTRA", "42"}, {"ZPAY_E2E_REMOVED", std::nullopt}};
  spec.working_dir = directory.path();
  Terminal terminal(spec);
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.row(0), "TERM=xterm-256color");
  EXPECT_EQ(terminal.row(1), "LANG=C.UTF-8");
  // LC_ALL is set in this process but must not reach the program, where it would override the LANG
  // that the harness chooses.
  EXPECT_EQ(terminal.row(2), "LC_ALL unset");
  EXPECT_EQ(terminal.row(3), "ZPAY_E2E_EXTRA=42");
  EXPECT_EQ(terminal.row(4), "ZPAY_E2E_INHERITED=from the test");
  EXPECT_EQ(terminal.row(5), "ZPAY_E2E_REMOVED unset");
  EXPECT_EQ(terminal.row(6), "cwd=" + directory.path().string());
}

TEST(TerminalProcess, TestEnvironmentOverridesTheTerminalDefaults) {
  ProcessSpec spec = echo_spec({"env", "LANG", "env", "TERM"});
  // Both names have defaults from the harness, as the test before shows; a value given by the test
  // wins over them.
  spec.env = {{"LANG", "C"}, {"TERM", "vt100"}};
  Terminal terminal(spec);
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.row(0), "LANG=C");
  EXPECT_EQ(terminal.row(1), "TERM=vt100");
}

TEST(TerminalProcess, FakeTimeSetsTheClockAndKeepsThePid) {
  ProcessSpec spec = echo_spec({"date", "pause"});
  spec.fake_time = "2031-03-04 05:06:07";
  Terminal terminal(spec);
  ASSERT_TRUE(terminal.wait_for_text("date=")) << terminal.dump();
  // The minute is compared, not the second, because the faked clock runs on: from 05:06:07 there
  // are 53 seconds before the row would differ.
  EXPECT_EQ(terminal.row(0), "date=2031-03-04 05:06");
  // The program itself, not a wrapper, has the pid: the signal reaches it and its
  // death by the signal is what the harness sees.
  EXPECT_TRUE(terminal.send_signal(SIGTERM));
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::killed_by(SIGTERM));
}

TEST(TerminalProcess, MalformedFakeTimeThrows) {
  ProcessSpec spec = echo_spec({"date"});
  spec.fake_time = "22.12.2026";
  // The text has no '-' after the year, so the time cannot be parsed. The braces matter: with
  // round brackets the statement would declare a variable named spec instead of making a Terminal
  // from it.
  EXPECT_THROW(Terminal{spec}, std::runtime_error);
}

// --- waits -------------------------------------------------------------------------

TEST(TerminalWaits, TimeoutReturnsFalseInsteadOfHanging) {
  // The pause keeps the program alive, so the waits below can end only by their timeouts.
  Terminal terminal(echo_spec({"print", "ready", "pause"}));
  ASSERT_TRUE(terminal.wait_for_text("ready")) << terminal.dump();
  auto start = Clock::now();
  EXPECT_FALSE(terminal.wait_for_text("never shown", 300ms));
  EXPECT_GE(elapsed_ms(start), 300);
  // The upper limit is ten times the timeout, to leave room for a slow machine while still
  // catching a wait that hangs.
  EXPECT_LT(elapsed_ms(start), 3000);
  start = Clock::now();
  EXPECT_EQ(terminal.wait_for_exit(200ms), std::nullopt);
  EXPECT_GE(elapsed_ms(start), 200);
  EXPECT_LT(elapsed_ms(start), 3000);
}

TEST(TerminalWaits, AnEndedProgramEndsTheWaitEarly) {
  Terminal terminal(echo_spec({"print", "bye"}));
  auto start = Clock::now();
  EXPECT_FALSE(terminal.wait_for_text("never shown", 30s));
  // The limit is far below the 30 s timeout, so the wait must have ended because the program did.
  EXPECT_LT(elapsed_ms(start), 5000);
  EXPECT_TRUE(terminal.find_text("bye"));
  // A timeout of zero is enough here, since the wait above has already seen the end.
  EXPECT_EQ(terminal.wait_for_exit(0ms), ExitStatus::exited(0));
}

TEST(TerminalWaits, QuietComesAfterTheQuietTime) {
  Terminal terminal(echo_spec({"print", "ready", "pause"}));
  auto start = Clock::now();
  // The first time is how long the output must be still, the second the limit for the whole wait.
  // The result cannot come before 200 ms have passed.
  EXPECT_TRUE(terminal.wait_for_quiet(200ms, 5s));
  EXPECT_GE(elapsed_ms(start), 200);
  EXPECT_TRUE(terminal.find_text("ready")) << terminal.dump();
}

// --- terminal settings ---------------------------------------------------------------

TEST(TerminalSettings, AWellBehavedProgramLeavesThemAsFound) {
  Terminal terminal = echo_to_end({"raw", "print", "in raw mode", "restore"});
  // The start must be in line mode with echo; otherwise the equality below would hold even if raw
  // mode had changed nothing.
  EXPECT_TRUE(has_word(terminal.stty_at_start(), "icanon")) << terminal.stty_at_start();
  EXPECT_TRUE(has_word(terminal.stty_at_start(), "echo")) << terminal.stty_at_start();
  EXPECT_EQ(terminal.stty(), terminal.stty_at_start());
}

TEST(TerminalSettings, AProgramThatLeavesRawModeOnIsCaught) {
  // There is no "restore" action, so the program ends with raw mode on. The settings are read
  // after its end and still show it.
  Terminal terminal = echo_to_end({"raw", "print", "in raw mode"});
  std::string after = terminal.stty();
  EXPECT_NE(after, terminal.stty_at_start());
  EXPECT_TRUE(has_word(after, "-icanon")) << after;
  EXPECT_TRUE(has_word(after, "-echo")) << after;
  EXPECT_TRUE(has_word(after, "-isig")) << after;
}

// --- commands without a terminal -----------------------------------------------------------

TEST(RunCommand, CapturesOutputErrorsAndStatus) {
  // The doubled backslash leaves \n for the shell's printf to turn into a newline. Each stream
  // gets its own text, so a mix-up of the two would show.
  CommandResult result = run_command({.argv = {"sh", "-c", "printf 'out\\n'; printf err >&2; exit 4"}});
  EXPECT_EQ(result.out, "out\n");
  EXPECT_EQ(result.err, "err");
  EXPECT_EQ(result.status, ExitStatus::exited(4));
  EXPECT_FALSE(result.timed_out);
}

TEST(RunCommand, InputEnvironmentAndWorkingDirectory) {
  TempDir directory;
  // cat returns only at the end of its input, so the later lines appear only if run_command closes
  // the command's standard input after writing.
  CommandResult result = run_command({.argv = {"sh", "-c", "cat; echo \"$ZPAY_E2E_EXTRA\"; pwd"},
                                      .env = {{"ZPAY_E2E_EXTRA", "42"}},
                                      .working_dir = directory.path()},
                                     {.input = "line 1\nline 2\n"});
  EXPECT_EQ(result.out, "line 1\nline 2\n42\n" + directory.path().string() + "\n");
  EXPECT_EQ(result.status, ExitStatus::exited(0));
}

TEST(RunCommand, LargeOutputOnBothStreamsDoesNotBlock) {
  CommandResult result =
      run_command({.argv = {"sh", "-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"}});
  EXPECT_EQ(result.out.size(), 300000u);
  EXPECT_EQ(result.err.size(), 200000u);
  EXPECT_EQ(result.status, ExitStatus::exited(0));
}

TEST(RunCommand, InputTheCommandDoesNotReadIsDropped) {
  // One MiB does not fit in the pipe and the command ends without reading it. The write then fails
  // with a broken pipe, which must neither kill this process nor count as an error.
  CommandResult result = run_command({.argv = {"true"}}, {.input = std::string(1 << 20, 'x')});
  EXPECT_EQ(result.status, ExitStatus::exited(0));
}

TEST(RunCommand, TimeoutKillsTheCommand) {
  auto start = Clock::now();
  CommandResult result = run_command({.argv = {"sleep", "30"}}, {.timeout = 200ms});
  EXPECT_TRUE(result.timed_out);
  // The status is that of the kill, so the command was also reaped and not just abandoned.
  EXPECT_EQ(result.status, ExitStatus::killed_by(SIGKILL));
  EXPECT_LT(elapsed_ms(start), 5000);
}

TEST(RunCommand, ACommandThatCannotStartThrows) {
  EXPECT_THROW(run_command({.argv = {"/nonexistent/command"}}), std::runtime_error);
}

// --- temporary directories --------------------------------------------------------------

TEST(TempDirFixture, IsMadeUnderTmpAndRemovedWithItsContents) {
  // Cleared for this test, so that a ZPAY_KEEP_TMP in the developer's environment does not make it
  // fail.
  ScopedEnv no_keep("ZPAY_KEEP_TMP", nullptr);
  std::filesystem::path kept_path;
  {
    TempDir directory("zpay-harness");
    // The path is copied out because the object is gone when it is checked.
    kept_path = directory.path();
    EXPECT_EQ(kept_path.parent_path(), "/tmp");
    EXPECT_TRUE(kept_path.filename().string().starts_with("zpay-harness-"));
    ASSERT_TRUE(std::filesystem::is_directory(kept_path));
    std::filesystem::create_directories(directory / "AUSER/DATA");
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // folder loses the write right.
    std::ofstream(directory / "AUSER/DATA/FILE.DAT") << "data";
    ::chmod((directory / "AUSER").c_str(), 0500);
  }
  // With mode 0500 on AUSER an ordinary user cannot delete DATA from it, so this holds only
  // because the destructor gives the rights back first.
  EXPECT_FALSE(std::filesystem::exists(kept_path));
}

TEST(TempDirFixture, IsKeptWhenAsked) {
  std::filesystem::path kept_path;
  {
    // Declared before the directory, so it is destroyed after it: the variable is still set when
    // the TempDir destructor looks for it.
    ScopedEnv keep("ZPAY_KEEP_TMP", "1");
    TempDir directory;
    kept_path = directory.path();
  }
  EXPECT_TRUE(std::filesystem::is_directory(kept_path));
  // The destructor has left the directory in place, so the test removes it itself.
  std::filesystem::remove_all(kept_path);
}

}  // namespace
}  // namespace e2e
