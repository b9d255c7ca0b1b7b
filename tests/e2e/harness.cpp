// The pseudo-terminal, its libvterm screen and the waits of the terminal harness
// (see harness.h).
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <sstream>
#include <utility>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Written to the terminal by the harness once the program has ended: when it comes
// back out of the master side, every byte the program wrote before has too. An APC
// string, which a terminal would ignore; it never reaches the screen.
constexpr std::string_view kEndOfOutput = "\x1b_zpay-e2e-end-of-output\x1b\\";

// The highest Unicode code point; cell() takes anything above it in a libvterm cell for a marker,
// not a character.
constexpr uint32_t kLastCodePoint = 0x10FFFF;

// How long one poll sleeps at most, so that the end of the program is seen soon.
constexpr milliseconds kPollSlice{10};

// Clamped at zero because poll() takes a negative timeout as "wait without limit", so a deadline
// that has just passed must not turn into one.
milliseconds left_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return std::max(left, milliseconds(0));
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // U+00E9, for example, gives 0xC0 | 0x03 and 0x80 | 0x29, the bytes C3 A9.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // U+20AC, for example, gives the three bytes E2 82 AC.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

int color_index(const VTermColor& color, bool is_default) {
  // The default is asked about first, because a default colour in libvterm also carries a concrete
  // indexed or RGB value and would otherwise be reported as that.
  if (is_default) return kDefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return kDirectColor;
}

// Writes all bytes to a non-blocking descriptor, waiting for room up to the deadline
// and reading the other way meanwhile, so that a program that writes while we type
// cannot block us both.
bool write_all(int fd, std::string_view bytes, Clock::time_point deadline,
               const std::function<void()>& while_full) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    // A full terminal (EAGAIN) and an interrupted call are the only errors worth another try;
    // after any other, such as a closed descriptor, waiting would not help.
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(kPollSlice.count()));
    // Called on every round, even when poll() saw no room: the program may be stuck writing its
    // own output, and only reading that lets it get back to its input.
    while_full();
  }
  return true;
}

int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    static_cast<detail::TerminalState*>(user)->cursor_visible = value->boolean != 0;
  }
  // Nonzero tells libvterm that the property was handled.
  return 1;
}

int on_bell(void* user) {
  ++static_cast<detail::TerminalState*>(user)->bells;
  return 1;
}

// Answers of the screen to the program's queries (cursor position, device
// attributes) go back to it as a terminal's would.
void on_terminal_reply(const char* bytes, size_t count, void* user) {
  // The pointer leads to the master field of TerminalState, so the descriptor is looked up at each
  // reply and a hang_up() in between is noticed.
  int master = *static_cast<int*>(user);
  ssize_t ignored = ::write(master, bytes, count);
  (void)ignored;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Position& position) {
  return out << "(" << position.row << ", " << position.col << ")";
}

std::ostream& operator<<(std::ostream& out, const Cursor& cursor) {
  return out << "(" << cursor.row << ", " << cursor.col << (cursor.visible ? ")" : ", hidden)");
}

// Opens the pseudo-terminal pair and leaves the rest to start(). If that throws, state_ is already
// a complete member, so its destructor releases the master, the screen and the slave keeper; only
// the local slave descriptor has to be closed here. It is closed after a successful start too, as
// the child then has its own copies.
Terminal::Terminal(const ProcessSpec& spec, ScreenSize size)
    : state_(std::make_unique<detail::TerminalState>()) {
  state_->size = size;
  winsize window{};
  // The size is given to openpty() rather than set later, so the program finds the right one from
  // its first look.
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  int slave = -1;
  if (::openpty(&state_->master, &slave, nullptr, nullptr, &window) != 0) {
    throw std::runtime_error("openpty failed");
  }
  try {
    start(spec, slave);
  } catch (...) {
    ::close(slave);
    throw;
  }
  ::close(slave);
}

// The cleanup sits in TerminalState's destructor, so a moved-from Terminal, whose state_ is null,
// kills and closes nothing.
Terminal::~Terminal() = default;

// The order matters: the slave keeper must be open before stty() can use it, and both the screen
// and the snapshot of the settings must be ready before the program starts and can write or change
// anything.
void Terminal::start(const ProcessSpec& spec, int slave) {
  ::fcntl(state_->master, F_SETFD, FD_CLOEXEC);
  ::fcntl(state_->master, F_SETFL, O_NONBLOCK);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  // A descriptor of our own on the terminal, not shared with the child's, keeps it
  // (and its settings) alive after the program ended and can be non-blocking.
  state_->slave_keeper = ::open(::ptsname(state_->master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (state_->slave_keeper < 0) throw std::runtime_error("cannot open the terminal's slave side");

  state_->vterm = vterm_new(state_->size.rows, state_->size.cols);
  vterm_set_utf8(state_->vterm, 1);
  // Takes the address of a field in the heap-allocated state, which stays valid when the Terminal
  // is moved.
  vterm_output_set_callback(state_->vterm, on_terminal_reply, &state_->master);
  state_->screen = vterm_obtain_screen(state_->vterm);
  vterm_screen_enable_altscreen(state_->screen, 1);
  // Static because libvterm keeps the pointer to this table instead of copying it.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks wanted{};
    wanted.settermprop = on_settermprop;
    wanted.bell = on_bell;
    return wanted;
  }();
  vterm_screen_set_callbacks(state_->screen, &callbacks, state_.get());
  // libvterm wants a reset before the screen's first use; coming after the callbacks are set, it
  // reports its initial properties to them as well.
  vterm_screen_reset(state_->screen, 1);

  // Taken while no program has touched the terminal yet, so that a test can compare it with stty()
  // after the end.
  state_->stty_at_start = stty();

  ProcessSpec on_terminal = spec;
  std::vector<EnvVar> settings = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"},
                                  {"LC_ALL", std::nullopt},   {"LC_CTYPE", std::nullopt},
                                  {"COLUMNS", std::nullopt},  {"LINES", std::nullopt}};
  // These go in front of the caller's entries, so that a LANG in spec.env comes later in the list
  // than the one set here.
  on_terminal.env.insert(on_terminal.env.begin(), settings.begin(), settings.end());
  state_->pid = start_process(on_terminal, {slave, slave, slave, true});
}

detail::TerminalState::~TerminalState() {
  // A pid is only signalled while exit is unset: once the child has been reaped, its number may
  // belong to another process. pid is still -1 when start() threw before the program ran.
  if (pid > 0 && !exit) kill_process(pid);
  if (vterm != nullptr) vterm_free(vterm);
  if (slave_keeper >= 0) ::close(slave_keeper);
  if (master >= 0) ::close(master);
}

void Terminal::type(std::string_view bytes) {
  // Output is read while the terminal is full, so typing can already change the screen and satisfy
  // a watched condition.
  if (!write_all(state_->master, bytes, Clock::now() + kDefaultWait, [this] { read_available(); })) {
    throw std::runtime_error("the program took no input for " + std::to_string(kDefaultWait.count()) + " ms");
  }
}

void Terminal::key(Key key, Encoding encoding) {
  type(key_bytes(key, encoding));
}

// All output passes through here, into both the raw record and the screen. While a watch is
// pending it is cut before each escape character and the condition is tried after each piece; once
// seen, or without a watch, the rest goes to libvterm in one call.
void Terminal::feed(std::string_view bytes) {
  state_->raw.append(bytes);
  while (state_->watched && !state_->seen && !bytes.empty()) {
    // The search starts at 1 so that a leading escape character does not produce an empty piece,
    // which would loop forever. "\x1b[2JHi\x1b[H" is fed as "\x1b[2JHi" and then "\x1b[H".
    const size_t next = bytes.find('\x1b', 1);
    const size_t piece = next == std::string_view::npos ? bytes.size() : next;
    vterm_input_write(state_->vterm, bytes.data(), piece);
    bytes.remove_prefix(piece);
    state_->seen = state_->watched();
  }
  vterm_input_write(state_->vterm, bytes.data(), bytes.size());
}

void Terminal::watch_for(std::function<bool()> condition) {
  state_->watched = std::move(condition);
  // The screen as it stands counts too, and the assignment clears the result of an earlier watch.
  // The condition is kept and called during later reads, so what it captures by reference must
  // live that long.
  state_->seen = state_->watched();
}

// Reads until nothing is left. This relies on the master being non-blocking: the read that finds
// it empty fails with EAGAIN and ends the loop, as do end of file and other errors.
bool Terminal::read_available() {
  bool got_any = false;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(state_->master, buffer, sizeof buffer);
    if (got > 0) {
      feed(std::string_view(buffer, static_cast<size_t>(got)));
      got_any = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return got_any;
    }
  }
}

// Only sleeps until output arrives or the slice is over; the caller does the reading.
void Terminal::poll_output(milliseconds timeout) {
  pollfd output{state_->master, POLLIN, 0};
  ::poll(&output, 1, static_cast<int>(std::min(timeout, kPollSlice).count()));
}

// Checks without waiting whether the program has ended. The status is stored the first time, so
// the child is reaped once and the remaining output is drained once; later calls just return the
// answer.
bool Terminal::ended() {
  if (!state_->exit) {
    state_->exit = wait_process(state_->pid, milliseconds(0));
    if (state_->exit) drain_after_end();
  }
  return state_->exit.has_value();
}

// Collects the last output by writing the marker behind it and reading until the marker returns.
// The bytes gather in tail instead of going straight to feed(), so that the marker can be cut out
// before it reaches the raw record, and is found even when split over two reads. If the deadline
// passes first, what has arrived is still fed.
void Terminal::drain_after_end() {
  std::string tail;
  auto deadline = Clock::now() + milliseconds(2000);
  // After hang_up() the keeper is -1, so this write fails at once and the loop is skipped.
  bool marked = write_all(state_->slave_keeper, kEndOfOutput, deadline, [] {});
  size_t end = std::string::npos;
  char buffer[65536];
  while (marked && end == std::string::npos && Clock::now() < deadline) {
    poll_output(left_until(deadline));
    ssize_t got;
    while ((got = ::read(state_->master, buffer, sizeof buffer)) > 0) {
      tail.append(buffer, static_cast<size_t>(got));
    }
    end = tail.find(kEndOfOutput);
  }
  if (end != std::string::npos) tail.erase(end, kEndOfOutput.size());
  feed(tail);
}

void Terminal::resize(ScreenSize size) {
  // Output already waiting was laid out for the old size, so it goes into the screen before that
  // changes.
  read_available();
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  ::ioctl(state_->master, TIOCSWINSZ, &window);
  vterm_set_size(state_->vterm, size.rows, size.cols);
  state_->size = size;
}

void Terminal::hang_up() {
  // Whatever the program has written so far is saved first, as it cannot be read once the master
  // is closed.
  read_available();
  if (state_->slave_keeper >= 0) ::close(state_->slave_keeper);
  // With -1 in place, the destructor does not close the number again after it may have been
  // reused, and later reads fail immediately instead of touching another file.
  state_->slave_keeper = -1;
  if (state_->master >= 0) ::close(state_->master);
  state_->master = -1;
}

void Terminal::pump() {
  read_available();
  ended();
}

// Each round reads, tests the condition, looks for the program's end and only then checks the
// time, so the condition is tried at least once even with a zero timeout.
bool Terminal::wait_for(const std::function<bool()>& condition, milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    read_available();
    if (condition()) return true;
    // ended() may just have fed the program's last output, so the condition gets a final try on
    // the finished screen.
    if (ended()) return condition();
    if (Clock::now() >= deadline) return false;
    poll_output(left_until(deadline));
  }
}

bool Terminal::wait_for_text(std::string_view text, milliseconds timeout) {
  return wait_for([&] { return find_text(text).has_value(); }, timeout);
}

bool Terminal::wait_for_quiet(milliseconds quiet, milliseconds timeout) {
  // The length of the raw record serves as the sign of new output, as it grows with every byte
  // fed. With a quiet time of 150 ms and the last output seen 100 ms after the call, the wait ends
  // at about 250 ms.
  size_t seen = state_->raw.size();
  auto last_output = Clock::now();
  return wait_for(
      [&] {
        if (state_->raw.size() != seen) {
          seen = state_->raw.size();
          last_output = Clock::now();
        }
        // The exit test makes wait_for()'s final try succeed when the program ends before the
        // quiet time is over.
        return Clock::now() - last_output >= quiet || state_->exit.has_value();
      },
      timeout);
}

std::optional<ExitStatus> Terminal::wait_for_exit(milliseconds timeout) {
  // The condition never holds, so only the program's end or the timeout stops the wait; the result
  // is read from the state afterwards.
  wait_for([] { return false; }, timeout);
  return state_->exit;
}

Cell Terminal::cell(int r, int c) const {
  VTermScreenCell found{};
  vterm_screen_get_cell(state_->screen, VTermPos{r, c}, &found);
  Cell cell;
  cell.width = static_cast<unsigned char>(found.width);
  // libvterm fills the cell behind a wide character with an all-ones value, which no real
  // character can have. A zero, for an empty cell, matches neither branch and leaves the space
  // that Cell starts with.
  if (found.chars[0] > kLastCodePoint) {
    // The right half of a wide character.
    cell.ch = U'\0';
    cell.text.clear();
    cell.width = 0;
  } else if (found.chars[0] != 0) {
    cell.ch = found.chars[0];
    cell.text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && found.chars[i] != 0; ++i) {
      append_utf8(cell.text, found.chars[i]);
    }
  }
  cell.fg = color_index(found.fg, VTERM_COLOR_IS_DEFAULT_FG(&found.fg));
  cell.bg = color_index(found.bg, VTERM_COLOR_IS_DEFAULT_BG(&found.bg));
  cell.bold = found.attrs.bold != 0;
  cell.underline = found.attrs.underline != 0;
  cell.blink = found.attrs.blink != 0;
  cell.reverse = found.attrs.reverse != 0;
  return cell;
}

std::string Terminal::row(int r, Trim trim) const {
  std::string text;
  for (int c = 0; c < state_->size.cols;) {
    Cell here = cell(r, c);
    text += here.text;
    // A wide character moves on by two columns, past its right half; the minimum of 1 keeps the
    // loop going if a cell reports width 0.
    c += std::max(here.width, 1);
  }
  // On a blank row find_last_not_of() returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  if (trim == Trim::Yes) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Searches row by row from the top and returns the leftmost match in the first row that has one.
// Rows are not trimmed, so trailing spaces can match, but a text that wraps onto the next row is
// not found.
std::optional<Position> Terminal::find_text(std::string_view wanted) const {
  for (int r = 0; r < state_->size.rows; ++r) {
    // The row's text and the column at which each of its bytes starts.
    std::string text;
    std::vector<int> column_of_byte;
    for (int c = 0; c < state_->size.cols;) {
      Cell here = cell(r, c);
      text += here.text;
      // Gives each byte just added the column of its cell. With a three-byte wide character in
      // column 0 and "A" behind it, bytes 0 to 2 map to column 0 and byte 3 to column 2.
      column_of_byte.resize(text.size(), c);
      c += std::max(here.width, 1);
    }
    size_t at = text.find(wanted);
    if (at != std::string::npos) return Position{r, column_of_byte[at]};
  }
  return std::nullopt;
}

Cursor Terminal::cursor() const {
  VTermPos position{};
  // The position comes from libvterm's state layer; the visibility is known only from
  // on_settermprop().
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vterm), &position);
  return Cursor{position.row, position.col, state_->cursor_visible};
}

std::string Terminal::screen_text() const {
  std::string text;
  for (int r = 0; r < state_->size.rows; ++r) text += row(r) + (r + 1 < state_->size.rows ? "\n" : "");
  return text;
}

std::string Terminal::dump() const {
  std::ostringstream out;
  out << "screen (cursor " << cursor() << (state_->exit ? ", program ended" : "") << "):\n";
  for (int r = 0; r < state_->size.rows; ++r) {
    out << (r < 10 ? " " : "") << r << "|" << row(r) << "\n";
  }
  return out.str();
}

bool Terminal::send_signal(int signal_number) {
  // Asking first also reaps a finished child, after which its pid must not be signalled.
  if (ended()) return false;
  return ::kill(state_->pid, signal_number) == 0;
}

// stty reports on its standard input, so it is given the harness's own slave descriptor, which
// works without the program. LC_ALL=C keeps the wording independent of the caller's locale, so two
// results can be compared as text.
std::string Terminal::stty() const {
  CommandResult result =
      run_command({.argv = {"stty", "-a"}, .env = {{"LC_ALL", "C"}}}, {.stdin_fd = state_->slave_keeper});
  if (result.status != ExitStatus::exited(0)) {
    throw std::runtime_error("stty -a failed: " + result.err);
  }
  return result.out;
}

}  // namespace e2e
