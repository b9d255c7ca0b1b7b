// Random key bursts and their guard (see key_bursts.h).
#include "tests/soak/key_bursts.h"

#include <iterator>

#include "platform/key_sequences.h"
#include "platform/keyboard.h"
#include "tests/e2e/harness_keys.h"

namespace soak {
namespace {

// The terminal the harness gives its stations.
constexpr const char* kTerminalName = "xterm-256color";

bool is_yes(int key) {
  return key == 'Y' || key == 'y';
}

// Enter, line feed, Tab and Escape; the 0 of an extended key; a code-page byte above
// 7Fh (a negative key code to the field editor, or the first byte of a PC key
// definition).
bool can_leave(int key) {
  return key == 13 || key == 10 || key == 9 || key == 27 || key == 0 || key >= 0x80;
}

// Printable bytes a burst may hold.
const std::string& printable_pool() {
  static const std::string pool = [] {
    std::string bytes;
    for (char c = ' '; c <= '~'; ++c) {
      if (c != 'Y' && c != 'y' && c != '/' && c != '\\') bytes += c;
    }
    return bytes;
  }();
  return pool;
}

char printable(std::mt19937& random) {
  return printable_pool()[random() % printable_pool().size()];
}

// UTF-8 characters of code page 437, among them the bytes F4h, F5h and FFh, which the
// field editor reads as cursor down, cursor up and F1.
constexpr const char* kCodePageCharacters[] = {
    "\xc3\x87",     "\xc3\xa9", "\xc2\xa3", "\xe2\x96\x91", "\xe2\x94\x80", "\xe2\x8c\xa0", "\xe2\x8c\xa1",
    "\xe2\x89\x88", "\xc2\xb0", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x96\xa0", "\xc2\xa0"};

constexpr e2e::Key kNamedKeys[] = {
    e2e::Key::Up,    e2e::Key::Down, e2e::Key::Left,   e2e::Key::Right,  e2e::Key::Home,  e2e::Key::End,
    e2e::Key::PgUp,  e2e::Key::PgDn, e2e::Key::Insert, e2e::Key::Delete, e2e::Key::F1,    e2e::Key::F2,
    e2e::Key::F3,    e2e::Key::F4,   e2e::Key::F5,     e2e::Key::F6,     e2e::Key::F7,    e2e::Key::F8,
    e2e::Key::F9,    e2e::Key::F10,  e2e::Key::Escape, e2e::Key::Tab,    e2e::Key::Enter, e2e::Key::Backspace,
    e2e::Key::CtrlC, e2e::Key::CtrlZ};
constexpr size_t kNamedKeyCount = std::size(kNamedKeys);

e2e::Encoding any_encoding(std::mt19937& random) {
  switch (random() % 3) {
    case 0:
      return e2e::Encoding::Xterm;
    case 1:
      return e2e::Encoding::XtermApplication;
    default:
      return e2e::Encoding::LinuxConsole;
  }
}

// One piece of a burst and the keys it counts for.
struct Piece {
  std::string bytes;
  size_t keys = 0;
  bool paste = false;
};

Piece random_piece(std::mt19937& random, const std::vector<std::string>& answers) {
  // In 200 pieces: 68 printable bytes, 16 control bytes, 4 raw bytes above 7Eh, 8
  // code-page characters, 52 named keys, 16 fragments, 35 answers, and an answer or
  // (one time in two) a paste.
  const auto kind = static_cast<unsigned>(random() % 200);
  if (kind < 68) return {std::string(1, printable(random)), 1};
  if (kind < 84) return {std::string(1, static_cast<char>(random() % 32)), 1};
  if (kind < 88) return {std::string(1, static_cast<char>(0x7F + random() % 129)), 1};
  if (kind < 96) return {kCodePageCharacters[random() % std::size(kCodePageCharacters)], 1};
  if (kind < 148) return {e2e::key_bytes(kNamedKeys[random() % kNamedKeyCount], any_encoding(random)), 1};
  if (kind < 164) {
    // The start of an escape sequence that never ends.
    const std::string sequence = e2e::key_bytes(kNamedKeys[random() % 20], any_encoding(random));
    return {sequence.substr(0, 1 + random() % sequence.size()), 1};
  }
  if (kind < 199 || random() % 2 == 0) {
    if (answers.empty()) return {"\r", 1};
    const std::string& answer = answers[random() % answers.size()];
    return {answer, answer.size()};
  }
  // A long paste.
  Piece paste{"", 0, true};
  const size_t length = 50 + random() % 600;
  for (size_t i = 0; i < length; ++i) paste.bytes += printable(random);
  paste.keys = length;
  return paste;
}

}  // namespace

KeyCensus census_of(const std::string& bytes) {
  size_t at = 0;
  platform::KeyDecoder decoder(
      [&](int) { return at < bytes.size() ? static_cast<int>(static_cast<unsigned char>(bytes[at++])) : -2; },
      platform::terminal_key_sequences(kTerminalName));
  decoder.set_utf8(true);
  KeyCensus census;
  for (int key = decoder.next_key(0); key >= 0; key = decoder.next_key(0)) {
    if (key == 0) {
      // An extended key: its scan code is an ordinary key when the station defines no
      // key for it.
      ++census.leaving;
      const int scan = decoder.next_key(0);
      if (scan < 0) break;
      census.yes = census.yes || is_yes(scan);
      continue;
    }
    if (can_leave(key)) ++census.leaving;
    census.yes = census.yes || is_yes(key);
  }
  return census;
}

Burst random_burst(std::mt19937& random, int leaving_budget, const std::vector<std::string>& answers) {
  Burst burst;
  const int pieces = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < pieces; ++i) {
    const Piece piece = random_piece(random, answers);
    const KeyCensus census = census_of(burst.bytes + piece.bytes);
    if (census.yes || census.leaving > leaving_budget) continue;
    burst.bytes += piece.bytes;
    burst.keys += piece.keys;
    if (piece.paste) burst.pasted_keys += piece.keys;
  }
  return burst;
}

}  // namespace soak
