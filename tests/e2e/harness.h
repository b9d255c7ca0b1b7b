// The terminal harness of the end-to-end tests: runs a real executable on a
// pseudo-terminal (TERM=xterm-256color, LANG=C.UTF-8, 80 x 25 unless told), reads
// everything it writes into a libvterm screen, types keys at it, waits with a
// timeout for text, quiet or its end, and reads back cells, rows, the cursor, the
// raw byte stream and the terminal settings it left behind. Owns the child: the
// destructor kills it (and its process group) if it still runs.
//
// An example test:
//
//   #include "tests/e2e/harness.h"
//
//   TEST(PostingScreen, StationIsRestoredAfterAFatalSignal) {
//     e2e::TempDir install;
//     e2e::CommandResult kit = e2e::run_command(
//         {.argv = {e2e::bin_path("zpaykit"), "demo", install.path()}});
//     ASSERT_EQ(kit.status, e2e::ExitStatus::exited(0)) << kit.err;
//     e2e::Terminal station({.argv = {e2e::bin_path("ZPAY0302.EXE"), "ZPAY1402.OVR"},
//                            .env = {{"TERMNO", "4"}},
//                            .working_dir = install.path(),
//                            .fake_time = "2026-12-22 10:00:00"});
//     ASSERT_TRUE(station.wait_for_text("Post Payroll")) << station.dump();
//     e2e::Position title = *station.find_text("Post Payroll");
//     EXPECT_EQ(station.cell(title.row, title.col).ch, U'P');
//     station.key(e2e::Key::F1);                       // xterm bytes unless told
//     station.key(e2e::Key::Escape, e2e::Encoding::LinuxConsole);
//     size_t before_signal = station.mark();
//     station.send_signal(SIGTERM);
//     ASSERT_TRUE(station.wait_for_exit()) << station.dump();
//     EXPECT_NE(station.bytes_since(before_signal), "");
//     EXPECT_EQ(station.stty(), station.stty_at_start());
//   }
//
// Rows and columns count from 0, as on the PC screen. Put `<< terminal.dump()` on a
// wait's assertion: a failure then shows the screen. This header brings the rest of
// the harness along: keys (harness_keys.h), run_command (harness_command.h), TempDir
// (harness_tempdir.h), bin_path and test_program_path (harness_paths.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/harness_command.h"
#include "tests/e2e/harness_keys.h"
#include "tests/e2e/harness_paths.h"
#include "tests/e2e/harness_process.h"
#include "tests/e2e/harness_tempdir.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

// How long a wait gives a program unless told.
constexpr milliseconds kDefaultWait{10000};

// Colour index of a cell that has the terminal's default colour, and of one set by
// a direct (24-bit) colour, which our programs never send.
constexpr int kDefaultColor = -1;
constexpr int kDirectColor = -2;

struct ScreenSize {
  int rows = 25;
  int cols = 80;
};

struct Cell {
  char32_t ch = U' ';      // the first character; an empty cell reads as a space
  std::string text = " ";  // every character of the cell in UTF-8 (with combining marks)
  int width = 1;           // 2 for a wide character, 0 for its right half (ch U'\0', text "")
  int fg = kDefaultColor;  // palette index 0-255 (SGR 30-37 are 0-7, 90-97 are 8-15)
  int bg = kDefaultColor;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

struct Position {
  int row = 0;
  int col = 0;
  bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

struct Cursor {
  int row = 0;
  int col = 0;
  bool visible = true;
  bool operator==(const Cursor&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cursor& cursor);

enum class Trim { Yes, No };

namespace detail {
// What a Terminal holds. It stays in one place when the Terminal is moved, because
// libvterm's callbacks hold its address. Its end kills a child that still runs and
// closes the terminal.
struct TerminalState {
  TerminalState() = default;
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;
  ~TerminalState();

  ScreenSize size;
  int master = -1;
  int slave_keeper = -1;
  pid_t pid = -1;
  std::optional<ExitStatus> exit;
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  std::string raw;
  std::string stty_at_start;
  // What libvterm reports besides cells, kept by its callbacks.
  bool cursor_visible = true;
  int bells = 0;
  // A screen state being watched for, and whether it has been seen.
  std::function<bool()> watched;
  bool seen = false;
};
}  // namespace detail

class Terminal {
 public:
  // Starts the program on a new pseudo-terminal of the size. spec.env is applied
  // over the terminal's own settings (TERM, LANG; LC_ALL, LC_CTYPE, COLUMNS and
  // LINES removed), so a test can run with LANG=C.
  explicit Terminal(const ProcessSpec& spec, ScreenSize size = {});
  ~Terminal();
  Terminal(Terminal&&) = default;
  Terminal& operator=(Terminal&&) = default;

  pid_t pid() const { return state_->pid; }
  ScreenSize size() const { return state_->size; }

  // Input: bytes as typed, and named keys as the terminal of the encoding sends them.
  void type(std::string_view bytes);
  void key(Key key, Encoding encoding = Encoding::Xterm);

  // Waits. Each reads the program's output into the screen until its condition
  // holds (true), or the timeout passes or the program has ended and all its output
  // is read (false). None blocks past its timeout.
  bool wait_for(const std::function<bool()>& condition, milliseconds timeout = kDefaultWait);
  // The text stands on one row of the screen.
  bool wait_for_text(std::string_view text, milliseconds timeout = kDefaultWait);
  // No output came for the quiet time (or the program ended).
  bool wait_for_quiet(milliseconds quiet = milliseconds(150), milliseconds timeout = kDefaultWait);
  // The program's end (its output read to the last byte); nullopt while it still runs.
  std::optional<ExitStatus> wait_for_exit(milliseconds timeout = kDefaultWait);
  // Reads what output is there now, without waiting.
  void pump();
  // From now on the screen is looked at between every two escape sequences of the
  // output as it is read: seen() tells whether `condition` held at any such moment,
  // also one that came and went within a single read (a line a fast program shows and
  // clears again). Looking stops once it was seen.
  void watch_for(std::function<bool()> condition);
  bool seen() const { return state_->seen; }

  // The screen as it stands after the output read so far.
  std::string row(int r, Trim trim = Trim::Yes) const;
  Cell cell(int r, int c) const;
  Cursor cursor() const;
  std::string screen_text() const;  // every row, trimmed, joined by '\n'
  std::optional<Position> find_text(std::string_view text) const;
  int bells() const { return state_->bells; }
  // The screen with row numbers and the cursor, for a failure message.
  std::string dump() const;

  // Every byte the program wrote, in order.
  const std::string& raw_output() const { return state_->raw; }
  size_t mark() const { return state_->raw.size(); }
  std::string bytes_since(size_t mark) const { return state_->raw.substr(mark); }

  // Sends the signal to the program; false when it has already ended.
  bool send_signal(int signal_number);
  // The terminal window takes a new size: the screen is resized and the program gets
  // SIGWINCH, as from a terminal emulator.
  void resize(ScreenSize size);
  // The terminal goes away (its master side is closed, as when an emulator or a
  // connection ends): the program meets a hung-up terminal. Nothing more can be read
  // or typed; wait_for_exit still reaps the program.
  void hang_up();

  // `stty -a` of the pseudo-terminal now (also after the program ended: the harness
  // holds the terminal open), and as it was before the program started.
  std::string stty() const;
  const std::string& stty_at_start() const { return state_->stty_at_start; }

 private:
  void start(const ProcessSpec& spec, int slave);
  bool read_available();
  bool ended();
  void drain_after_end();
  void feed(std::string_view bytes);
  void poll_output(milliseconds timeout);

  std::unique_ptr<detail::TerminalState> state_;
};

}  // namespace e2e
