// Random key bursts for the keystroke fuzz of the payroll programs, and the guard that
// keeps a burst from committing anything by itself.
//
// A burst mixes printable bytes, control bytes, bytes above 7Fh, function and cursor
// keys in the xterm and Linux-console encodings, fragments of escape sequences, short
// answers and long pastes. Before a burst is sent it is decoded exactly as the
// station's keyboard decodes it (the terminal's escape sequences, Alt and a
// character, UTF-8), and it is refused piece by piece when the keys it makes could
// commit a change:
// - no key of the burst is a "Y" or "y", whatever bytes make it ("Y" itself, Alt and 2
//   which the PC gives as 0 and 79h, Shift and F6 as 0 and 59h, ...), so that no
//   "(Y/N)" question is ever answered yes by the random stream;
// - the keys that can leave a field (Enter, line feed, Tab, Escape, an extended key
//   with its 0 byte, a code-page byte above 7Fh, which reads as a negative key code)
//   number at most the burst's budget, so that a burst cannot walk through a line up
//   to its proposed "Y" and past it: the driver reads the screen after every burst and
//   answers each confirmation itself.
// Also never in a burst: "/" and "\", so that a report file name typed at random stays
// inside the installation's folder.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace soak {

// What the keys of some bytes come to on the station's keyboard.
struct KeyCensus {
  int leaving = 0;   // keys that can leave a field or a prompt (an extended key counts once)
  bool yes = false;  // a key reads as "Y" or "y"
};
KeyCensus census_of(const std::string& bytes);

struct Burst {
  std::string bytes;
  size_t keys = 0;         // keys typed: a byte, a named key or a fragment each
  size_t pasted_keys = 0;  // of them, the characters of long pastes
};

// A burst whose keys leave fields at most `leaving_budget` times. `answers` are short
// texts that a screen understands (a menu letter and Enter, a pay code and Enter),
// typed now and then among the random keys; any of them that breaks the guard is
// left out like any other piece.
Burst random_burst(std::mt19937& random, int leaving_budget, const std::vector<std::string>& answers);

}  // namespace soak
