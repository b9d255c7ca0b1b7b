// The station record: the 810-byte configuration record of this console, held in
// memory for the whole process (terminal definition, key sequences, box characters,
// date of the day, video mode). Other units read it in place through the offsets
// below; the texts are zero-terminated inside their fields and never read past them.
//
//   Offset  Size  Field
//   0       25    station name; "UNDEFINED" or blanks: not set up
//   25      25    clear-screen sequence
//   50      25    normal attribute: sequence, or in its first byte the video attribute
//   75      150   six attribute sequences of 25 bytes, flag bits 0 to 5
//   225     25    auxiliary port on
//   250     25    auxiliary port off
//   275     25    clear screen of a report
//   300     400   sixteen key sequences of 25 bytes, in key definition order
//   700     1     field-fill character
//   701     6     box characters: vertical, horizontal, upper left, upper right, lower right, lower left
//   707     25    cursor address prefix
//   732     25    cursor address separator
//   757     25    cursor address suffix
//   782     1     row offset
//   783     1     column offset
//   784     1     'Y': the row is sent first
//   785     1     number form: 1 a byte value, 2 or 3 decimal digits
//   786     9     date of the day, MM?DD?YY
//   795     9     date text, written with the date of the day
//   807     1     video mode: 0 terminal stream, 1 monochrome, 2 colour
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

constexpr size_t kStationRecordSize = 810;
// Every sequence field is a 25-byte text sent to a terminal in stream mode.
constexpr size_t kStationTextSize = 25;

namespace station {
constexpr size_t kName = 0;  // "UNDEFINED" or blanks: not set up
constexpr size_t kClearScreen = 25;
constexpr size_t kAttributeNormal = 50;    // first byte: base video attribute
constexpr size_t kAttributeFlagBits = 75;  // 6 x 25, flag bits 0 to 5
constexpr int kAttributeFlagCount = 6;
constexpr size_t kAuxiliaryOn = 225;
constexpr size_t kAuxiliaryOff = 250;
constexpr size_t kReportClearScreen = 275;
constexpr size_t kKeySequences = 300;  // 16 x 25, in key definition table order
constexpr int kKeySequenceCount = 16;
constexpr size_t kFieldFill = 700;
constexpr size_t kVerticalLine = 701;
constexpr size_t kHorizontalLine = 702;
constexpr size_t kUpperLeft = 703;
constexpr size_t kUpperRight = 704;
constexpr size_t kLowerRight = 705;
constexpr size_t kLowerLeft = 706;
constexpr size_t kCursorPrefix = 707;
constexpr size_t kCursorSeparator = 732;
constexpr size_t kCursorSuffix = 757;
constexpr size_t kRowOffset = 782;
constexpr size_t kColumnOffset = 783;
constexpr size_t kRowFirst = 784;    // 'Y': the row is sent first
constexpr size_t kNumberForm = 785;  // 1 byte value, 2 or 3 decimal digits
constexpr size_t kDateOfDay = 786;   // 9 bytes: MM?DD?YY and a terminator
constexpr size_t kDateSize = 9;
constexpr size_t kDateSeparator = 788;
constexpr size_t kDateYear = 792;
constexpr size_t kDateText = 795;   // 9 bytes, written with the date of the day
constexpr size_t kVideoMode = 807;  // 0 stream, 1 mono, 2 colour, other BIOS

constexpr size_t attribute_sequence(int bit) {
  return kAttributeFlagBits + kStationTextSize * bit;
}
constexpr size_t key_sequence(int index) {
  return kKeySequences + kStationTextSize * index;
}
}  // namespace station

static_assert(station::attribute_sequence(station::kAttributeFlagCount) == station::kAuxiliaryOn);
static_assert(station::kAuxiliaryOn + kStationTextSize == station::kAuxiliaryOff);
static_assert(station::kReportClearScreen + kStationTextSize == station::kKeySequences);
static_assert(station::key_sequence(station::kKeySequenceCount) == station::kFieldFill);
static_assert(station::kLowerLeft + 1 == station::kCursorPrefix);
static_assert(station::kCursorPrefix + kStationTextSize == station::kCursorSeparator);
static_assert(station::kCursorSuffix + kStationTextSize == station::kRowOffset);
static_assert(station::kDateOfDay + 2 == station::kDateSeparator);
static_assert(station::kDateOfDay + 6 == station::kDateYear);
static_assert(station::kDateOfDay + station::kDateSize == station::kDateText);
static_assert(station::kVideoMode < kStationRecordSize);

// The record's 810 bytes.
uint8_t* station_record();
uint8_t station_byte(size_t offset);
// The text of a field of `size` bytes at `offset`: up to its terminator, never beyond
// the field (nor beyond the record).
std::string_view station_text(size_t offset, size_t size = kStationTextSize);
// All 810 bytes to zero (executable start).
void station_record_clear();

}  // namespace console
