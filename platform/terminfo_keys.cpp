// The key sequences of the terminal's own terminfo entry, read through unibilium: the
// cursor block, function keys 1 to 12, back tab and the keypad's Enter, their shifted
// forms, and the modified cursor keys that xterm-like entries name in their extended
// capabilities (kUP5 is Control and Up). Only sequences that begin with Escape are
// taken; the others (Backspace as DEL or ^H) are plain bytes anyway. Function keys
// beyond 12 are left to the built-in rules: entries disagree on what they mean (Shift
// and F1 in xterm, F13 of a VT220 keyboard in rxvt and on the Linux console).
// The library's header declares its functions without C linkage for C++.
extern "C" {
#include <unibilium.h>
}

#include <cstring>
#include <memory>
#include <string>

#include "platform/key_sequences.h"

namespace platform {
namespace {

constexpr char kEscape = '\x1b';

struct Capability {
  enum unibi_string name;
  BaseKey key;
  int modifiers;
};

constexpr Capability kCapabilities[] = {
    {unibi_key_up, BaseKey::Up, 0},
    {unibi_key_down, BaseKey::Down, 0},
    {unibi_key_left, BaseKey::Left, 0},
    {unibi_key_right, BaseKey::Right, 0},
    {unibi_key_home, BaseKey::Home, 0},
    {unibi_key_end, BaseKey::End, 0},
    {unibi_key_ppage, BaseKey::PageUp, 0},
    {unibi_key_npage, BaseKey::PageDown, 0},
    {unibi_key_ic, BaseKey::Insert, 0},
    {unibi_key_dc, BaseKey::Delete, 0},
    {unibi_key_beg, BaseKey::Centre, 0},
    {unibi_key_btab, BaseKey::BackTab, 0},
    {unibi_key_f1, BaseKey::F1, 0},
    {unibi_key_f2, BaseKey::F2, 0},
    {unibi_key_f3, BaseKey::F3, 0},
    {unibi_key_f4, BaseKey::F4, 0},
    {unibi_key_f5, BaseKey::F5, 0},
    {unibi_key_f6, BaseKey::F6, 0},
    {unibi_key_f7, BaseKey::F7, 0},
    {unibi_key_f8, BaseKey::F8, 0},
    {unibi_key_f9, BaseKey::F9, 0},
    {unibi_key_f10, BaseKey::F10, 0},
    {unibi_key_f11, BaseKey::F11, 0},
    {unibi_key_f12, BaseKey::F12, 0},
    {unibi_key_sr, BaseKey::Up, modifier::kShift},
    {unibi_key_sf, BaseKey::Down, modifier::kShift},
    {unibi_key_sleft, BaseKey::Left, modifier::kShift},
    {unibi_key_sright, BaseKey::Right, modifier::kShift},
    {unibi_key_shome, BaseKey::Home, modifier::kShift},
    {unibi_key_send, BaseKey::End, modifier::kShift},
    {unibi_key_sprevious, BaseKey::PageUp, modifier::kShift},
    {unibi_key_snext, BaseKey::PageDown, modifier::kShift},
    {unibi_key_sic, BaseKey::Insert, modifier::kShift},
    {unibi_key_sdc, BaseKey::Delete, modifier::kShift},
};

// The extended capabilities of modified cursor keys: a name and xterm's modifier
// parameter as a digit ("kLFT5"), or no digit for Shift ("kLFT").
struct ExtendedName {
  const char* stem;
  BaseKey key;
};
constexpr ExtendedName kExtendedNames[] = {
    {"kUP", BaseKey::Up},      {"kDN", BaseKey::Down},      {"kLFT", BaseKey::Left},
    {"kRIT", BaseKey::Right},  {"kHOM", BaseKey::Home},     {"kEND", BaseKey::End},
    {"kPRV", BaseKey::PageUp}, {"kNXT", BaseKey::PageDown}, {"kIC", BaseKey::Insert},
    {"kDC", BaseKey::Delete},
};

// An escape sequence of the entry, without its Escape; empty for anything else.
std::string after_escape(const char* value) {
  if (value == nullptr || value[0] != kEscape || value[1] == '\0') return std::string();
  return std::string(value + 1);
}

void add_key(KeySequences& sequences, const char* value, BaseKey key, int modifiers) {
  std::string sequence = after_escape(value);
  if (sequence.empty()) return;
  if (std::optional<PcKey> pc_key = pc_key_of(key, modifiers)) sequences.add(std::move(sequence), *pc_key);
}

void add_extended(KeySequences& sequences, const unibi_term* entry) {
  const size_t count = unibi_count_ext_str(entry);
  for (size_t i = 0; i < count; ++i) {
    const char* name = unibi_get_ext_str_name(entry, i);
    if (name == nullptr) continue;
    for (const ExtendedName& extended : kExtendedNames) {
      const size_t stem = std::strlen(extended.stem);
      if (std::strncmp(name, extended.stem, stem) != 0) continue;
      const char* rest = name + stem;
      int modifiers = -1;
      if (rest[0] == '\0') modifiers = modifier::kShift;
      if (rest[0] >= '2' && rest[0] <= '8' && rest[1] == '\0') modifiers = rest[0] - '1';
      if (modifiers >= 0) add_key(sequences, unibi_get_ext_str(entry, i), extended.key, modifiers);
    }
  }
}

struct EntryRelease {
  void operator()(unibi_term* entry) const { unibi_destroy(entry); }
};

}  // namespace

KeySequences terminal_key_sequences(const char* terminal_name) {
  KeySequences sequences;
  if (terminal_name == nullptr || terminal_name[0] == '\0') return sequences;
  std::unique_ptr<unibi_term, EntryRelease> entry(unibi_from_term(terminal_name));
  if (!entry) return sequences;
  for (const Capability& capability : kCapabilities) {
    add_key(sequences, unibi_get_str(entry.get(), capability.name), capability.key, capability.modifiers);
  }
  add_extended(sequences, entry.get());
  if (const char* enter = unibi_get_str(entry.get(), unibi_key_enter); !after_escape(enter).empty()) {
    sequences.add(after_escape(enter), PcKey{'\r', false});
  }
  return sequences;
}

}  // namespace platform
