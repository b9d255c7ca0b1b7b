// Key names for end-to-end tests and the bytes a terminal sends for them. Owns the
// tables of key sequences of the terminals our stations run on: xterm (with cursor
// keys in normal or application mode) and the Linux console.
#pragma once

#include <string>

namespace e2e {

enum class Key {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Escape,
  Tab,
  Enter,
  Backspace,
  CtrlC,
  CtrlZ,
};

enum class Encoding {
  Xterm,             // xterm with cursor keys in normal mode (CSI A, CSI H ...)
  XtermApplication,  // xterm after DECCKM: cursor keys, Home and End as SS3 A, SS3 H ...
  LinuxConsole,      // the Linux virtual console (CSI 1~ for Home, CSI [A for F1 ...)
};

// The bytes the terminal sends for the key. Keys that are the same everywhere
// (Escape 1Bh, Tab 09h, Enter 0Dh, Backspace 7Fh, control-C 03h, control-Z 1Ah)
// ignore the encoding.
std::string key_bytes(Key key, Encoding encoding);

}  // namespace e2e
