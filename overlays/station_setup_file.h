// The configuration file "UTCONFIG.DAT" as the station setup uses it. The setup holds
// the file exclusively only while it reads the whole file and, at the end, while it
// writes it back; the operator types with the file free, so other stations start and
// change programs meanwhile. Writing back reads the file again under the hold, puts
// the records the setup changed into it, and replaces the whole file in one step (a
// temporary file beside it renamed over it): a failure, a full disk for instance,
// leaves the file byte for byte as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/station_config.h"

namespace station_setup {

using ConfigurationRecord = std::array<uint8_t, dialogs::configuration_file::kRecordSize>;

// The whole file as it was read.
struct ConfigurationImage {
  std::vector<uint8_t> bytes;
  // Record `number`, zeros where the file ends before it or within it.
  ConfigurationRecord record(int32_t number) const;
  // Puts the record into the image, which grows with zeros up to it when shorter.
  void put(int32_t number, const ConfigurationRecord& record);
};

// The path of the file (AUSER and its name), as messages name it.
std::string configuration_path();

// Opens the file exclusively, waiting while another station holds it (saying so once;
// Q ends the process). The file service's status.
int16_t claim_configuration(int16_t* handle_out);

// Reads the whole file under a short exclusive hold. The status of the first failure.
int16_t read_configuration(ConfigurationImage& image);

// A record the setup writes, by record number.
struct ChangedRecord {
  int32_t number;
  ConfigurationRecord bytes;
};
// Writes the records into the file as it is now: claims it, reads it again, puts the
// records into that image, replaces the file with it and lets it go. 0, or the status
// of the failure, with the file as it was.
int16_t write_configuration(const std::vector<ChangedRecord>& records);

}  // namespace station_setup
