// The PC keys of terminal sequences: the PC's codes of each key with its modifiers, the
// built-in rules for xterm, VT220, rxvt and the Linux console, and the table of the
// terminal's own sequences (see key_sequences.h).
#include "platform/key_sequences.h"

#include <array>
#include <cstring>

namespace platform {
namespace {

// The PC's scan codes of a key: plain, with Shift, with Control, with Alt (0: none).
struct ScanCodes {
  uint8_t plain, shift, control, alt;
};

constexpr std::array<ScanCodes, 24> kScanCodes = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x4C, 0x4C, 0x8F, 0x00},  // the keypad's centre (5 without Num Lock)
    {0x0F, 0x0F, 0x00, 0x00},  // back tab: Shift and Tab
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},                                                      // F11
    {0x86, 0x88, 0x8A, 0x8C},                                                      // F12
}};

// "CSI n ~" (VT220, xterm, rxvt, Linux console): n to the key.
std::optional<BaseKey> tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return BaseKey::Home;
    case 2:
      return BaseKey::Insert;
    case 3:
      return BaseKey::Delete;
    case 4:
    case 8:
      return BaseKey::End;
    case 5:
      return BaseKey::PageUp;
    case 6:
      return BaseKey::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<BaseKey>(int(BaseKey::F1) + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<BaseKey>(int(BaseKey::F6) + number - 17);
    case 23:
      return BaseKey::F11;
    case 24:
      return BaseKey::F12;
    default:
      return std::nullopt;  // F13 to F20 of a VT220 keyboard: the PC has none
  }
}

// The final letter of "CSI ... x" or "SS3 ... x".
std::optional<BaseKey> letter_key(char letter) {
  switch (letter) {
    case 'A':
      return BaseKey::Up;
    case 'B':
      return BaseKey::Down;
    case 'C':
      return BaseKey::Right;
    case 'D':
      return BaseKey::Left;
    case 'E':
    case 'G':
      return BaseKey::Centre;
    case 'H':
      return BaseKey::Home;
    case 'F':
      return BaseKey::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<BaseKey>(int(BaseKey::F1) + (letter - 'P'));
    case 'Z':
      return BaseKey::BackTab;
    default:
      return std::nullopt;
  }
}

// Up to two decimal parameters separated by ";" (an empty one counts as absent).
struct Parameters {
  int count = 0;
  int values[2] = {0, 0};
  bool valid = true;
};

Parameters parameters_of(std::string_view body) {
  Parameters result;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (result.count == 0) result.count = 1;
      int& value = result.values[result.count - 1];
      if (value > 999) return Parameters{0, {0, 0}, false};
      value = value * 10 + (c - '0');
    } else if (c == ';') {
      if (result.count == 0) result.count = 1;
      if (result.count == 2) return Parameters{0, {0, 0}, false};
      result.count = 2;
    } else {
      return Parameters{0, {0, 0}, false};
    }
  }
  return result;
}

// xterm's modifier parameter m is 1 + the modifier bits; absent or 1 is none.
int bits_of(int parameter) {
  return parameter > 1 ? parameter - 1 : 0;
}

std::optional<PcKey> control_sequence(std::string_view sequence) {
  // The Linux console's F1 to F5: "[[A" to "[[E".
  if (sequence.size() == 3 && sequence[1] == '[') {
    if (sequence[2] >= 'A' && sequence[2] <= 'E') {
      return pc_key_of(static_cast<BaseKey>(int(BaseKey::F1) + (sequence[2] - 'A')), 0);
    }
    return std::nullopt;
  }
  if (sequence.size() < 2) return std::nullopt;
  const char final_byte = sequence.back();
  const Parameters parameters = parameters_of(sequence.substr(1, sequence.size() - 2));
  if (!parameters.valid) return std::nullopt;
  const int first = parameters.count >= 1 ? parameters.values[0] : 0;
  const int second = parameters.count == 2 ? parameters.values[1] : 0;
  switch (final_byte) {
    case '~':
      if (std::optional<BaseKey> key = tilde_key(first)) return pc_key_of(*key, bits_of(second));
      return std::nullopt;
    // rxvt: the same keys with Shift ($), Control (^), Control and Shift (@).
    case '$':
    case '^':
    case '@': {
      if (parameters.count != 1) return std::nullopt;
      std::optional<BaseKey> key = tilde_key(first);
      if (!key) return std::nullopt;
      const int bits = final_byte == '$'   ? modifier::kShift
                       : final_byte == '^' ? modifier::kControl
                                           : modifier::kControl | modifier::kShift;
      return pc_key_of(*key, bits);
    }
    // rxvt: Shift with the arrows.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      if (parameters.count != 0) return std::nullopt;
      return pc_key_of(*letter_key(static_cast<char>(final_byte - 'a' + 'A')), modifier::kShift);
    default: {
      std::optional<BaseKey> key = letter_key(final_byte);
      if (!key) return std::nullopt;
      // "CSI 1 ; m x", and the older "CSI m x".
      const int bits = parameters.count == 2 ? bits_of(second) : bits_of(first);
      return pc_key_of(*key, bits);
    }
  }
}

std::optional<PcKey> single_shift_three(std::string_view sequence) {
  if (sequence.size() < 2) return std::nullopt;
  const char final_byte = sequence.back();
  const Parameters parameters = parameters_of(sequence.substr(1, sequence.size() - 2));
  if (!parameters.valid || parameters.count > 1) return std::nullopt;
  const int bits = bits_of(parameters.count == 1 ? parameters.values[0] : 0);
  // The keypad in application mode: Enter and the digits and operators.
  if (final_byte == 'M') return PcKey{'\r', false};
  if (final_byte >= 'j' && final_byte <= 'y')
    return PcKey{static_cast<uint8_t>("*+,-./0123456789"[final_byte - 'j']), false};
  // rxvt: Control with the arrows.
  if (final_byte >= 'a' && final_byte <= 'd') {
    return pc_key_of(*letter_key(static_cast<char>(final_byte - 'a' + 'A')), modifier::kControl);
  }
  std::optional<BaseKey> key = letter_key(final_byte);
  if (!key || *key == BaseKey::BackTab) return std::nullopt;
  return pc_key_of(*key, bits);
}

}  // namespace

std::optional<PcKey> pc_key_of(BaseKey key, int modifier_bits) {
  const ScanCodes& codes = kScanCodes[static_cast<size_t>(key)];
  uint8_t code = codes.plain;
  if ((modifier_bits & modifier::kControl) != 0) {
    code = codes.control;
  } else if ((modifier_bits & (modifier::kAlt | modifier::kMeta)) != 0) {
    code = codes.alt;
  } else if ((modifier_bits & modifier::kShift) != 0) {
    code = codes.shift;
  }
  if (code == 0) return std::nullopt;
  return PcKey{code, true};
}

std::optional<PcKey> alt_key_of(uint8_t character) {
  // The scan codes of the letter keys, row by row of the PC keyboard.
  static constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr uint8_t kRowStarts[] = {0x10, 0x1E, 0x2C};
  const char upper = (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A')
                                                            : static_cast<char>(character);
  for (int row = 0; row < 3; ++row) {
    const char* at = upper != '\0' ? std::strchr(kRows[row], upper) : nullptr;
    if (at != nullptr) return PcKey{static_cast<uint8_t>(kRowStarts[row] + (at - kRows[row])), true};
  }
  if (character >= '1' && character <= '9')
    return PcKey{static_cast<uint8_t>(0x78 + (character - '1')), true};
  if (character == '0') return PcKey{0x81, true};
  if (character == '-') return PcKey{0x82, true};
  if (character == '=') return PcKey{0x83, true};
  return std::nullopt;
}

std::optional<PcKey> builtin_key_of(std::string_view sequence) {
  if (sequence.empty()) return std::nullopt;
  if (sequence[0] == '[') return control_sequence(sequence);
  if (sequence[0] == 'O') return single_shift_three(sequence);
  return std::nullopt;
}

void KeySequences::add(std::string sequence, PcKey key) {
  for (Entry& entry : entries_) {
    if (entry.sequence == sequence) {
      entry.key = key;
      return;
    }
  }
  entries_.push_back(Entry{std::move(sequence), key});
}

std::optional<PcKey> KeySequences::find(std::string_view sequence) const {
  for (const Entry& entry : entries_) {
    if (entry.sequence == sequence) return entry.key;
  }
  return builtin_key_of(sequence);
}

bool KeySequences::continues(std::string_view prefix) const {
  for (const Entry& entry : entries_) {
    if (entry.sequence.size() > prefix.size() &&
        std::string_view(entry.sequence).substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

}  // namespace platform
