// Which PC key a terminal's escape sequence stands for. Two sources answer, in this
// order: the sequences of the terminal's own terminfo entry (the entry named by TERM,
// read through unibilium), and the built-in rules for the sequences of xterm, VT220,
// rxvt and the Linux console, with and without modifiers (Shift, Alt, Control). A PC key
// is either a plain byte (the keypad's Enter and digits) or an extended key: 0 followed
// by its scan code. A sequence neither source knows is no key at all.
//
// Sequences are held without their leading Escape: "[A", "OP", "[1;5C".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PcKey {
  uint8_t code = 0;       // the scan code of an extended key, else the byte itself
  bool extended = false;  // true: the key reads as 0 and then `code`
  bool operator==(const PcKey&) const = default;
};

// The keys a terminal sends that have a PC counterpart, before modifiers.
enum class BaseKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Centre,
  BackTab,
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
  F11,
  F12,
};

// Modifier bits as xterm counts them: the parameter m of "CSI 1 ; m A" is 1 + bits.
namespace modifier {
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kControl = 4;
constexpr int kMeta = 8;  // taken as Alt
}  // namespace modifier

// The PC code of a key with modifiers: Control wins over Alt, Alt over Shift. Shift on
// the cursor block gives the plain key, as on a PC. nullopt where the PC has no such key
// (Alt with the keypad's centre, modifiers with back tab other than Shift).
std::optional<PcKey> pc_key_of(BaseKey key, int modifier_bits);

// The PC key of Alt and a typed character (ESC followed by the character), nullopt for
// characters the PC gives no Alt code.
std::optional<PcKey> alt_key_of(uint8_t character);

class KeySequences {
 public:
  // The built-in rules only.
  KeySequences() = default;

  // Adds a sequence of the terminal (without its Escape); a later entry for the same
  // sequence replaces the earlier one.
  void add(std::string sequence, PcKey key);
  // The key of a complete sequence: the terminal's entry first, then the rules.
  std::optional<PcKey> find(std::string_view sequence) const;
  // True when one of the terminal's sequences is longer than `prefix` and begins with
  // it (a sequence of neither CSI nor SS3 form, such as VT52's "?q", goes on).
  bool continues(std::string_view prefix) const;
  size_t terminal_entries() const { return entries_.size(); }

 private:
  struct Entry {
    std::string sequence;
    PcKey key;
  };
  std::vector<Entry> entries_;
};

// The built-in rules alone: "[A", "OP", "[15;2~", "[[A" ...
std::optional<PcKey> builtin_key_of(std::string_view sequence);

// The sequences of the terminfo entry `terminal_name` (TERM), added to the built-in
// rules; the rules alone when the name is empty or has no entry.
KeySequences terminal_key_sequences(const char* terminal_name);

}  // namespace platform
