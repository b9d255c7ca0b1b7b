// Key sequences of xterm and the Linux console (see harness_keys.h).
#include "tests/e2e/harness_keys.h"

namespace e2e {
namespace {

// The sequence of a key that is not a single control byte, after ESC.
std::string xterm_tail(Key key, bool application_cursor) {
  // Only the introducer depends on the cursor mode: Up is ESC [ A in normal mode and ESC O A in
  // application mode, with the same last letter.
  const char* cursor_intro = application_cursor ? "O" : "[";
  switch (key) {
    case Key::Up:
      return std::string(cursor_intro) + "A";
    case Key::Down:
      return std::string(cursor_intro) + "B";
    case Key::Right:
      return std::string(cursor_intro) + "C";
    case Key::Left:
      return std::string(cursor_intro) + "D";
    case Key::Home:
      return std::string(cursor_intro) + "H";
    case Key::End:
      return std::string(cursor_intro) + "F";
    // F1 to F4 carry their own "O" and do not look at application_cursor, so they are the same in
    // both xterm modes.
    case Key::F1:
      return "OP";
    case Key::F2:
      return "OQ";
    case Key::F3:
      return "OR";
    case Key::F4:
      return "OS";
    default:
      // An empty tail tells key_bytes to try shared_tail. On xterm F5 takes that way and gets
      // "[15~".
      return "";
  }
}

// F5 has its own entry here, so key_bytes stops at "[[E" and does not reach the xterm form in
// shared_tail. F6 to F10 return empty and go on to it.
std::string linux_console_tail(Key key) {
  switch (key) {
    case Key::Up:
      return "[A";
    case Key::Down:
      return "[B";
    case Key::Right:
      return "[C";
    case Key::Left:
      return "[D";
    case Key::Home:
      return "[1~";
    case Key::End:
      return "[4~";
    case Key::F1:
      return "[[A";
    case Key::F2:
      return "[[B";
    case Key::F3:
      return "[[C";
    case Key::F4:
      return "[[D";
    case Key::F5:
      return "[[E";
    default:
      return "";
  }
}

// Editing keys and F5..F10 are the same CSI n ~ on both terminals (F5 only on xterm).
std::string shared_tail(Key key) {
  switch (key) {
    case Key::Insert:
      return "[2~";
    case Key::Delete:
      return "[3~";
    case Key::PgUp:
      return "[5~";
    case Key::PgDn:
      return "[6~";
    case Key::F5:
      return "[15~";
    case Key::F6:
      return "[17~";
    case Key::F7:
      return "[18~";
    case Key::F8:
      return "[19~";
    case Key::F9:
      return "[20~";
    case Key::F10:
      return "[21~";
    default:
      return "";
  }
}

}  // namespace

std::string key_bytes(Key key, Encoding encoding) {
  // These keys return before the encoding is looked at and without the ESC prefix that the last
  // line adds.
  switch (key) {
    case Key::Escape:
      return "\x1b";
    case Key::Tab:
      return "\t";
    case Key::Enter:
      return "\r";
    case Key::Backspace:
      return "\x7f";
    case Key::CtrlC:
      return "\x03";
    case Key::CtrlZ:
      return "\x1a";
    default:
      break;
  }
  std::string tail = encoding == Encoding::LinuxConsole
                         ? linux_console_tail(key)
                         : xterm_tail(key, encoding == Encoding::XtermApplication);
  // The terminal's own table goes first, because F5 is in both. A new Key needs an entry in one of
  // the tables or in the switch above: with an empty tail the result is a lone ESC, the same as
  // Key::Escape.
  if (tail.empty()) tail = shared_tail(key);
  return "\x1b" + tail;
}

}  // namespace e2e
