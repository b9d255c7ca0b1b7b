// The configuration file "UTCONFIG.DAT": the station presets and printers of the
// station source, the whole file as an installation starts it (record 0, every
// console "UNDEFINED", the printer records), and one station record written from a
// preset.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

using Sequence = std::string;  // bytes sent to a terminal (or first byte: an attribute)

struct StationPreset {
  std::string key;           // the name used on the command line, e.g. "pc-colour"
  std::string station_name;  // e.g. "PC colour screen"
  uint8_t video_mode = 0;
  Sequence clear_screen, normal;
  std::array<Sequence, 6> flag_attributes;
  Sequence aux_on, aux_off, report_clear;
  std::array<Sequence, 16> keys;  // in the order of the key definition table
  uint8_t field_fill = '_';
  std::array<uint8_t, 6> box{};  // vertical, horizontal, UL, UR, LR, LL
  Sequence cursor_prefix, cursor_separator, cursor_suffix;
  uint8_t row_offset = 0, column_offset = 0;
  bool row_first = true;
  uint8_t number_form = 2;
};

struct PrinterDef {
  int number = 0;
  std::string name;
  std::array<Sequence, 10> mode_on, mode_off;
};

struct StationSource {
  std::vector<StationPreset> presets;
  std::vector<PrinterDef> printers;
  const StationPreset* preset(const std::string& key) const;
};

std::optional<StationSource> read_stations(const Source& source, std::string& error);

// Record 0, the 32 station records named "UNDEFINED" and the printer records.
FileImage configuration_file(const StationSource& stations);

// "UTPRESET.DAT" of the shared files, read by the station-setup program: record k
// (from 1) is the station record of the k-th preset, named after it, with no date.
FileImage preset_file(const StationSource& stations);

// The 810-byte station record of a preset with its date of the day ("MM/DD/YY").
std::vector<uint8_t> make_station_record(const StationPreset& preset, const std::string& date);

// Today's date as the system writes it: "/" separates a date of 1900 to 1999, "."
// one of 2000 to 2099.
std::string date_of_today();
// True for "MM/DD/YY" or "MM.DD.YY" naming a day of the system's calendar.
bool valid_date_text(const std::string& text);

}  // namespace kit
