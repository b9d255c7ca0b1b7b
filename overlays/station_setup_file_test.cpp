// The configuration file of the station setup: read whole, the bytes of a record cut
// short included; written back with only the setup's records changed, over what other
// stations wrote since it was read, the file growing with zeros to a record beyond its
// end; and a failure that leaves the file byte for byte as it was.
#include "overlays/station_setup_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host_files_fault.h"
#include "tests/support/file_service_fixture.h"

namespace station_setup {
namespace {

constexpr size_t kRecord = dialogs::configuration_file::kRecordSize;

class ConfigurationFile : public test_support::FileServiceFixture {
 protected:
  void SetUp() override {
    FileServiceFixture::SetUp();
    set_env("AUSER", dir.path());
    // Records 0 to 2, each filled with its own letter, and 5 bytes of record 3.
    original = std::string(kRecord, 'a') + std::string(kRecord, 'b') + std::string(kRecord, 'c') + "ddddd";
    dir.write("UTCONFIG.DAT", original);
  }
  static ConfigurationRecord filled(char c) {
    ConfigurationRecord record;
    record.fill(static_cast<uint8_t>(c));
    return record;
  }
  std::string original;
};

TEST_F(ConfigurationFile, IsReadWholeWithTheRecordCutShort) {
  ConfigurationImage image;
  ASSERT_EQ(read_configuration(image), 0);
  EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()), original);
  EXPECT_EQ(image.record(1), filled('b'));
  ConfigurationRecord cut_short{};
  std::fill_n(cut_short.begin(), 5, uint8_t{'d'});
  EXPECT_EQ(image.record(3), cut_short) << "zeros after the end of the file";
  EXPECT_EQ(image.record(40), ConfigurationRecord{});
}

TEST_F(ConfigurationFile, WritingKeepsWhatOtherStationsWroteSinceAndGrowsWithZeros) {
  ConfigurationImage image;
  ASSERT_EQ(read_configuration(image), 0);
  // Another station changes record 2 while the operator types.
  const std::string changed_elsewhere =
      std::string(kRecord, 'a') + std::string(kRecord, 'b') + std::string(kRecord, 'X') + "ddddd";
  dir.write("UTCONFIG.DAT", changed_elsewhere);
  ASSERT_EQ(write_configuration({{1, filled('1')}, {5, filled('5')}}), 0);
  const std::string expected = std::string(kRecord, 'a') + std::string(kRecord, '1') +
                               std::string(kRecord, 'X') + "ddddd" +
                               std::string(kRecord - 5 + kRecord, '\0') + std::string(kRecord, '5');
  EXPECT_EQ(dir.read("UTCONFIG.DAT"), expected);
}

TEST_F(ConfigurationFile, AFullDiskLeavesTheFileByteForByteAsItWas) {
  platform::ScopedHostFileFaults faults;
  faults.fail_kind(platform::HostCall::kWrite, ENOSPC);
  EXPECT_EQ(write_configuration({{1, filled('1')}}), 4) << "the file service's status of a full disk";
  EXPECT_EQ(dir.read("UTCONFIG.DAT"), original);
}

}  // namespace
}  // namespace station_setup
