// Station presets, printers and the configuration file (see configuration_file.h).
#include "kit/configuration_file.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/station_record.h"
#include "dialogs/station_config.h"
#include "kit/bytes.h"

namespace kit {
namespace {

namespace c = dialogs::configuration_file;
namespace s = console::station;

// The key definition table's order, which is the order of the sequences in the record.
const char* const kKeyNames[16] = {"up", "down", "left", "right", "f1", "f2",     "f3",        "f4",
                                   "f5", "f6",   "f7",   "f8",    "f9", "delete", "backspace", "escape"};
// The same order as preset.box and as box_offsets in make_station_record; the three are matched by
// index and must change together.
const char* const kBoxNames[6] = {"vertical",    "horizontal",  "upper_left",
                                  "upper_right", "lower_right", "lower_left"};

// A sequence is a text of ASCII characters ("\u001b[2J") or a list of byte values
// ([0x80, 0x48]), since bytes 80h to FFh cannot stand in a TOML text as themselves.
std::optional<Sequence> read_sequence(Reader& reader, const toml::node& node, size_t max) {
  Sequence bytes;
  if (node.is_string()) {
    bytes = **node.as_string();
    // A letter such as é arrives from TOML as two UTF-8 bytes, which the terminal would get in
    // place of one, so the text form is limited to bytes below 80h.
    for (unsigned char ch : bytes) {
      if (ch >= 0x80) {
        reader.fail(node, "bytes 80h to FFh are written as a list of numbers, e.g. [0x80, 0x48]");
        return std::nullopt;
      }
    }
  } else if (const toml::array* list = node.as_array()) {
    for (const toml::node& element : *list) {
      std::optional<int64_t> b = element.value<int64_t>();
      // is_integer is asked as well because value() also converts a float such as 65.0. Zero is
      // refused since a stored sequence ends at its first zero byte.
      if (!element.is_integer() || !b || *b < 1 || *b > 255) {
        reader.fail(element, "a byte of a sequence is a number from 1 to 255");
        return std::nullopt;
      }
      bytes.push_back(static_cast<char>(*b));
    }
  } else {
    reader.fail(node, "a sequence is a text or a list of byte values");
    return std::nullopt;
  }
  // The length is checked here because put_zstring would otherwise cut a long sequence without a
  // word.
  if (bytes.size() > max) {
    reader.fail(node, "a sequence of " + std::to_string(bytes.size()) + " bytes; at most " +
                          std::to_string(max) + " fit");
    return std::nullopt;
  }
  return bytes;
}

// An absent key leaves out as it was, which is how a preset keeps what it took from the one named
// by "like". The default limit leaves one byte of the area for the terminator.
void sequence_or(Reader& reader, const toml::table& table, std::string_view key, Sequence& out,
                 size_t max = console::kStationTextSize - 1) {
  if (const toml::node* node = table.get(key))
    if (std::optional<Sequence> value = read_sequence(reader, *node, max)) out = *value;
}

// Accepts a one-character text or a number: "*" and 42 give the same byte. A character from 80h up
// has to be written as a number, because read_sequence refuses it in a text.
uint8_t byte_or(Reader& reader, const toml::table& table, std::string_view key, uint8_t otherwise) {
  const toml::node* node = table.get(key);
  if (!node) return otherwise;
  if (node->is_string()) {
    std::optional<Sequence> one = read_sequence(reader, *node, 1);
    if (one && one->size() == 1) return static_cast<uint8_t>((*one)[0]);
    reader.fail(*node, "\"" + std::string(key) + "\" is one character or a byte value");
    return otherwise;
  }
  return static_cast<uint8_t>(reader.integer_or(table, key, 1, 255, otherwise));
}

// Each value read has the preset's present value as its default. For a preset with "like" that is
// the copied one, so only the keys written in the table change. "key" and "like" are allowed here
// but read by read_stations.
void read_preset(Reader& reader, const toml::table& t, StationPreset& preset) {
  reader.allow_keys(t, {"key", "like", "station", "video_mode", "clear_screen", "normal", "flags", "aux_on",
                        "aux_off", "report_clear", "keys", "field_fill", "box", "cursor"});
  preset.station_name = reader.text_or(t, "station", console::kStationTextSize - 1, preset.station_name);
  preset.video_mode = static_cast<uint8_t>(reader.integer_or(t, "video_mode", 0, 255, preset.video_mode));
  sequence_or(reader, t, "clear_screen", preset.clear_screen);
  sequence_or(reader, t, "normal", preset.normal);
  sequence_or(reader, t, "aux_on", preset.aux_on);
  sequence_or(reader, t, "aux_off", preset.aux_off);
  sequence_or(reader, t, "report_clear", preset.report_clear);
  if (const toml::node* flags = t.get("flags")) {
    const toml::array* list = flags->as_array();
    // The list must have all six entries: changing one flag of an inherited preset means writing
    // the other five again. Keys and box characters, by contrast, are inherited one by one.
    if (!list || list->size() != 6) {
      reader.fail(*flags, "\"flags\" lists six sequences, for attribute flag bits 0 to 5");
    } else {
      for (size_t k = 0; k < 6; ++k)
        if (std::optional<Sequence> v = read_sequence(reader, *list->get(k), console::kStationTextSize - 1))
          preset.flag_attributes[k] = *v;
    }
  }
  if (const toml::table* keys = reader.subtable(t, "keys")) {
    // These names repeat kKeyNames. A name missing from this list would be reported as unknown
    // before the loop could read it.
    reader.allow_keys(*keys, {"up", "down", "left", "right", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
                              "f9", "delete", "backspace", "escape"});
    for (int k = 0; k < 16; ++k)
      sequence_or(reader, *keys, kKeyNames[k], preset.keys[static_cast<size_t>(k)]);
  }
  preset.field_fill = byte_or(reader, t, "field_fill", preset.field_fill);
  if (const toml::table* box = reader.subtable(t, "box")) {
    reader.allow_keys(*box,
                      {"vertical", "horizontal", "upper_left", "upper_right", "lower_right", "lower_left"});
    for (int k = 0; k < 6; ++k)
      preset.box[static_cast<size_t>(k)] =
          byte_or(reader, *box, kBoxNames[k], preset.box[static_cast<size_t>(k)]);
  }
  if (const toml::table* cursor = reader.subtable(t, "cursor")) {
    reader.allow_keys(*cursor, {"prefix", "separator", "suffix", "row_offset", "column_offset", "row_first",
                                "number_form"});
    sequence_or(reader, *cursor, "prefix", preset.cursor_prefix);
    sequence_or(reader, *cursor, "separator", preset.cursor_separator);
    sequence_or(reader, *cursor, "suffix", preset.cursor_suffix);
    // The offsets are stored in single bytes, hence the range 0 to 255, which makes the cast
    // lossless.
    preset.row_offset =
        static_cast<uint8_t>(reader.integer_or(*cursor, "row_offset", 0, 255, preset.row_offset));
    preset.column_offset =
        static_cast<uint8_t>(reader.integer_or(*cursor, "column_offset", 0, 255, preset.column_offset));
    preset.row_first = reader.flag_or(*cursor, "row_first", preset.row_first);
    preset.number_form =
        static_cast<uint8_t>(reader.integer_or(*cursor, "number_form", 1, 3, preset.number_form));
  }
}

// Clears the whole area and copies at most size - 1 bytes, so a terminator always follows the
// sequence.
void put_sequence(uint8_t* record, size_t offset, const Sequence& bytes,
                  size_t size = console::kStationTextSize) {
  put_zstring(record + offset, size, bytes);
}

}  // namespace

// Gives null for an unknown key. The pointer leads into the presets vector, so adding a preset may
// invalidate it; read_stations copies the preset before it adds another.
const StationPreset* StationSource::preset(const std::string& key) const {
  for (const StationPreset& p : presets)
    if (p.key == key) return &p;
  return nullptr;
}

// Reads the presets first and then the printers, each in source order. The first error stops the
// reading and yields nullopt with the error text, so a partly read source is not returned.
std::optional<StationSource> read_stations(const Source& source, std::string& error) {
  Reader reader(source);
  reader.allow_keys(source.root(), {"preset", "printer"});
  StationSource stations;
  for (const toml::table* t : reader.tables(source.root(), "preset")) {
    std::optional<std::string> key = reader.text(*t, "key", 40);
    if (!key) break;
    StationPreset preset;
    // "like" is looked up among the presets already stored, so it can name only an earlier one and
    // no circle can arise.
    if (t->contains("like")) {
      std::string like = reader.text_or(*t, "like", 40, "");
      const StationPreset* base = stations.preset(like);
      if (!base) {
        reader.fail(*t->get("like"), "no preset \"" + like + "\" is defined above this one");
        break;
      }
      preset = *base;
    }
    // Set after the copy, which brought the base preset's key along; the test for duplicates below
    // needs the new key.
    preset.key = *key;
    if (stations.preset(*key)) {
      reader.fail(*t, "preset \"" + *key + "\" is defined twice");
      break;
    }
    read_preset(reader, *t, preset);
    // Leaves before push_back, so a preset with a bad value cannot serve as a base.
    if (!reader.ok()) break;
    stations.presets.push_back(preset);
  }
  // After an error in the presets the list is empty, so no printer is looked at.
  for (const toml::table* t :
       reader.ok() ? reader.tables(source.root(), "printer") : std::vector<const toml::table*>{}) {
    reader.allow_keys(*t, {"number", "like", "name", "mode_on", "mode_off"});
    PrinterDef printer;
    std::optional<int64_t> number = reader.integer(*t, "number", 0, c::kPrinters - 1);
    if (t->contains("like")) {
      int64_t like = reader.integer_or(*t, "like", 0, c::kPrinters - 1, 0);
      const PrinterDef* base = nullptr;
      for (const PrinterDef& other : stations.printers)
        if (other.number == like) base = &other;
      if (!base) {
        reader.fail(*t->get("like"), "no printer " + std::to_string(like) + " is defined above this one");
        break;
      }
      printer = *base;
    }
    // The default is empty and not the copied name: a printer made with "like" inherits the mode
    // strings but has to give its own name.
    printer.name = reader.text_or(*t, "name", c::kPrinterNameSize - 1, "");
    for (const char* key : {"mode_on", "mode_off"}) {
      std::array<Sequence, 10>& modes = std::strcmp(key, "mode_on") == 0 ? printer.mode_on : printer.mode_off;
      const toml::node* node = t->get(key);
      if (!node) continue;
      const toml::array* list = node->as_array();
      // Fewer than ten strings are accepted. With three, modes 0 to 2 are set and modes 3 to 9
      // keep the strings of the "like" printer, or stay empty.
      if (!list || list->size() > 10) {
        reader.fail(*node, std::string("\"") + key + "\" lists the strings of print modes 0 to 9");
        break;
      }
      for (size_t k = 0; k < list->size(); ++k)
        if (std::optional<Sequence> v = read_sequence(reader, *list->get(k), c::kPrinterStringSize - 1))
          modes[k] = *v;
    }
    // The breaks in the loop above leave only that loop, so the reader's state is asked again here
    // to leave the outer one. It also guards the use of number below.
    if (!number || !reader.ok()) break;
    printer.number = static_cast<int>(*number);
    // A duplicate is still appended, but the failed reader makes the function return nullopt at
    // the end.
    for (const PrinterDef& other : stations.printers)
      if (other.number == printer.number)
        reader.fail(*t, "printer " + std::to_string(printer.number) + " is defined twice");
    stations.printers.push_back(printer);
  }
  if (!reader.ok()) {
    error = reader.error();
    return std::nullopt;
  }
  return stations;
}

// Builds the installation's file with every console still undefined and the printers filled in.
// Presets are not used here; preset_file holds them.
FileImage configuration_file(const StationSource& stations) {
  int32_t last = c::printer_record_number(c::kPrinters - 1);
  // Records count from 0 and the last printer's has the highest number, so the image needs last +
  // 1 of them.
  FileImage image(c::kRecordSize, last + 1);
  image.set_header(last + 1, last, last, last);
  put_zstring(image.record(0) + c::kTitle, console::kStationTextSize, "Stations and printers");
  for (int16_t number = 0; number < c::kConsoles; ++number)
    put_zstring(image.record(c::station_record_number(number)) + s::kName, console::kStationTextSize,
                dialogs::kUndefinedStation);
  // Goes by the printer's number, not its place in the source, so printers may be listed in any
  // order and numbers may be left out.
  for (const PrinterDef& printer : stations.printers) {
    uint8_t* r = image.record(c::printer_record_number(static_cast<int16_t>(printer.number)));
    put_sequence(r, c::kPrinterName, printer.name, c::kPrinterNameSize);
    // The strings lie one after another, kPrinterStringSize bytes each: mode 3 begins three sizes
    // past the start of its group. The count must not exceed 10, the length of the mode arrays.
    for (int m = 0; m < c::kPrinterStringCount; ++m) {
      put_sequence(r, c::kPrinterModeOn + m * c::kPrinterStringSize, printer.mode_on[static_cast<size_t>(m)],
                   c::kPrinterStringSize);
      put_sequence(r, c::kPrinterModeOff + m * c::kPrinterStringSize,
                   printer.mode_off[static_cast<size_t>(m)], c::kPrinterStringSize);
    }
  }
  return image;
}

// Puts the presets into records 1 onward in source order and no preset into record 0, so four
// presets make five records.
FileImage preset_file(const StationSource& stations) {
  FileImage image(c::kRecordSize, static_cast<int32_t>(stations.presets.size()) + 1);
  int32_t number = 1;
  for (const StationPreset& preset : stations.presets) {
    std::vector<uint8_t> record = make_station_record(preset, "");
    std::copy(record.begin(), record.end(), image.record(number++));
  }
  return image;
}

// Lays out one station record. It starts as zeros, so every byte not written below is 0, and an
// empty date leaves both date areas blank.
std::vector<uint8_t> make_station_record(const StationPreset& preset, const std::string& date) {
  std::vector<uint8_t> record(c::kRecordSize, 0);
  uint8_t* r = record.data();
  put_sequence(r, s::kName, preset.station_name);
  put_sequence(r, s::kClearScreen, preset.clear_screen);
  put_sequence(r, s::kAttributeNormal, preset.normal);
  for (int k = 0; k < s::kAttributeFlagCount; ++k)
    put_sequence(r, s::kAttributeFlagBits + k * console::kStationTextSize,
                 preset.flag_attributes[static_cast<size_t>(k)]);
  put_sequence(r, s::kAuxiliaryOn, preset.aux_on);
  put_sequence(r, s::kAuxiliaryOff, preset.aux_off);
  put_sequence(r, s::kReportClearScreen, preset.report_clear);
  // Follows the order of kKeyNames, one text area for each key: "up" is at kKeySequences and
  // "right" three areas further on.
  for (int k = 0; k < s::kKeySequenceCount; ++k)
    put_sequence(r, s::kKeySequences + k * console::kStationTextSize, preset.keys[static_cast<size_t>(k)]);
  // This and the box characters are single bytes without a terminator.
  r[s::kFieldFill] = preset.field_fill;
  // The box characters have an offset each and are not addressed as a run, so this table puts the
  // offsets into the order of kBoxNames.
  const size_t box_offsets[6] = {s::kVerticalLine, s::kHorizontalLine, s::kUpperLeft,
                                 s::kUpperRight,   s::kLowerRight,     s::kLowerLeft};
  for (int k = 0; k < 6; ++k) r[box_offsets[k]] = preset.box[static_cast<size_t>(k)];
  put_sequence(r, s::kCursorPrefix, preset.cursor_prefix);
  put_sequence(r, s::kCursorSeparator, preset.cursor_separator);
  put_sequence(r, s::kCursorSuffix, preset.cursor_suffix);
  r[s::kRowOffset] = preset.row_offset;
  r[s::kColumnOffset] = preset.column_offset;
  r[s::kRowFirst] = preset.row_first ? 'Y' : 'N';
  r[s::kNumberForm] = preset.number_form;
  // The same date goes into both areas.
  put_zstring(r + s::kDateOfDay, s::kDateSize, date);
  put_zstring(r + s::kDateText, s::kDateSize, date);
  r[s::kVideoMode] = preset.video_mode;
  return record;
}

// The separator carries the century, as two digits of the year cannot: March 7, 1999 is "03/07/99"
// and March 7, 2005 is "03.07.05". The date is that of the local time zone.
std::string date_of_today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int year = local.tm_year + 1900;
  char separator = year >= 2000 ? '.' : '/';
  char text[32];
  // The remainders hold each number to two digits, so the text has the eight characters
  // valid_date_text expects.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", (local.tm_mon + 1) % 100, separator,
                local.tm_mday % 100, separator, year % 100);
  return text;
}

// The length is tested first, which makes the fixed positions below valid to read.
bool valid_date_text(const std::string& text) {
  if (text.size() != 8 || text[2] != text[5] || (text[2] != '/' && text[2] != '.')) return false;
  // Must come before the conversions: stoi throws on a text without digits and would accept blanks
  // or a sign.
  for (int i : {0, 1, 3, 4, 6, 7})
    if (text[static_cast<size_t>(i)] < '0' || text[static_cast<size_t>(i)] > '9') return false;
  int month = std::stoi(text.substr(0, 2)), day = std::stoi(text.substr(3, 2));
  int year = std::stoi(text.substr(6, 2));
  // The system's calendar: every year divisible by 4 is a leap year, except 2000.
  bool leap = year % 4 == 0 && !(year == 0 && text[2] == '.');
  const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes lengths, so "00" and "13" never read outside the table.
  // "02.29.24" and "02/29/00" are accepted, "02.29.00" is refused.
  return month >= 1 && month <= 12 && day >= 1 && day <= lengths[month - 1];
}

}  // namespace kit
