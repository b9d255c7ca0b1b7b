// Translated keys: the key definition table (logical code, sequence field of the
// station record) and the matching of multi-key sequences, with the replay of keys
// collected for a sequence that was not completed.
#include <cstring>
#include <string_view>

#include "console/keyboard.h"
#include "console/station_record.h"

namespace console {
namespace {

namespace station = console::station;

struct KeyDefinition {
  int16_t code;
  size_t sequence;  // offset of the 25-byte sequence in the station record
};

// In table order; the first definition that matches wins.
constexpr KeyDefinition kKeyDefinitions[] = {
    {kKeyUp, station::key_sequence(0)},      {kKeyDown, station::key_sequence(1)},
    {kKeyLeft, station::key_sequence(2)},    {kKeyRight, station::key_sequence(3)},
    {kKeyF1, station::key_sequence(4)},      {kKeyF2, station::key_sequence(5)},
    {kKeyF3, station::key_sequence(6)},      {kKeyF4, station::key_sequence(7)},
    {kKeyF5, station::key_sequence(8)},      {kKeyF6, station::key_sequence(9)},
    {kKeyF7, station::key_sequence(10)},     {kKeyF8, station::key_sequence(11)},
    {kKeyF9, station::key_sequence(12)},     {kKeyBackspace, station::key_sequence(14)},
    {kKeyDelete, station::key_sequence(13)}, {kKeyEscape, station::key_sequence(15)},
};
static_assert(station::key_sequence(0) == 300 && station::key_sequence(4) == 400);
static_assert(station::key_sequence(13) == 625 && station::key_sequence(14) == 650);
static_assert(station::key_sequence(15) == 675);

constexpr size_t kReplaySize = 80;

// Scan codes of the PC's editing keys.
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;

uint8_t replay[kReplaySize];
size_t replay_count = 0;     // keys collected
size_t replay_position = 0;  // 0: not replaying; else the next key, counted from 1

// An empty sequence defines no key.
std::string_view sequence_of(const KeyDefinition& definition) {
  return console::station_text(definition.sequence);
}

// The first byte is compared on its low seven bits, so that a stored 80h stands for
// the 0 that introduces an extended PC key.
const KeyDefinition* first_byte_match(uint8_t key) {
  for (const KeyDefinition& definition : kKeyDefinitions) {
    std::string_view sequence = sequence_of(definition);
    if (!sequence.empty() && ((static_cast<uint8_t>(sequence[0]) ^ key) & 0x7F) == 0) return &definition;
  }
  return nullptr;
}

bool some_sequence_has_at(size_t position, uint8_t key) {
  for (const KeyDefinition& definition : kKeyDefinitions) {
    std::string_view sequence = sequence_of(definition);
    if (sequence.size() > position && static_cast<uint8_t>(sequence[position]) == key) return true;
  }
  return false;
}

// The definition whose sequence after its first byte is exactly the collected keys.
const KeyDefinition* full_match() {
  for (const KeyDefinition& definition : kKeyDefinitions) {
    std::string_view sequence = sequence_of(definition);
    if (sequence.size() == replay_count + 1 && std::memcmp(sequence.data() + 1, replay, replay_count) == 0) {
      return &definition;
    }
  }
  return nullptr;
}

int16_t as_key(uint8_t byte) {
  return static_cast<int8_t>(byte);
}

// An extended PC key is one key of two bytes, 0 and the scan code: its definition's
// code; when the station defines none, the editing keys' own codes, and key 0 for any
// other, which every caller ignores or takes as "any key". The scan code never comes
// back as a typed character (Page Down would otherwise type "Q").
int16_t extended_key(uint8_t scan_code) {
  for (const KeyDefinition& definition : kKeyDefinitions) {
    std::string_view sequence = sequence_of(definition);
    if (sequence.size() == 2 && (static_cast<uint8_t>(sequence[0]) & 0x7F) == 0 &&
        static_cast<uint8_t>(sequence[1]) == scan_code) {
      return definition.code;
    }
  }
  switch (scan_code) {
    case kScanHome:
      return kKeyHome;
    case kScanEnd:
      return kKeyEnd;
    case kScanPageUp:
      return kKeyPageUp;
    case kScanPageDown:
      return kKeyPageDown;
    case kScanInsert:
      return kKeyInsert;
    default:
      return 0;
  }
}

}  // namespace

int16_t translated_key() {
  if (replay_position > 0) {
    uint8_t key = replay[replay_position - 1];
    if (replay_position < replay_count) {
      ++replay_position;
    } else {
      key_translation_reset();
    }
    return as_key(key);
  }

  int16_t first_key = read_key(0);
  uint8_t first = static_cast<uint8_t>(first_key);
  if (first == 0) return extended_key(static_cast<uint8_t>(read_key(0)));
  const KeyDefinition* candidate = first_byte_match(first);
  if (candidate == nullptr) return first_key;
  if (sequence_of(*candidate).size() == 1) return candidate->code;

  replay_count = 0;
  while (replay_count < kReplaySize) {
    uint8_t key = static_cast<uint8_t>(read_key(0));
    replay[replay_count++] = key;
    if (!some_sequence_has_at(replay_count, key)) {
      // No sequence goes on like this: the first key now, the others as they came.
      replay_position = 1;
      return first_key;
    }
    if (const KeyDefinition* match = full_match()) {
      key_translation_reset();
      return match->code;
    }
  }
  replay_position = 1;
  return first_key;
}

void key_translation_reset() {
  replay_count = 0;
  replay_position = 0;
}

}  // namespace console
