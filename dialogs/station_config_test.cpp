// Loading the station record: a set-up station, the stations that are sent to the
// station-setup program, the wait while another station holds "UTCONFIG.DAT"
// exclusively, the console personality from the video mode, and the date of the day.
#include "dialogs/station_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/configuration_fixture.h"
#include "files/file_service.h"

namespace dialogs {
namespace {

using test_support::station_record_bytes;
using test_support::write_configuration_file;

class StationConfigTest : public ConfigurationTest {
 protected:
  // Reads the name from the station record in memory, not from the file, so a test sees what the
  // load really took over.
  std::string station_name() { return std::string(console::station_text(console::station::kName)); }
  // Holds the configuration file open exclusively, as another station's set-up does.
  int16_t hold_exclusively() {
    // The path is copied into a local string because the open call takes a writable buffer and may
    // change the name in place.
    std::string path = dir / "UTCONFIG.DAT";
    int16_t handle = -1;
    // Mode 1 asks for exclusive use. The file stays held after the return; a test that wants it
    // released closes the returned handle itself.
    EXPECT_EQ(files::fs_open(path.data(), 1, &handle), 0);
    return handle;
  }
};

TEST_F(StationConfigTest, EachConsoleReadsItsOwnRecord) {
  // The numbers are console numbers, so 0 lands in record 1 and 31 in record 32. Number 32 is
  // record 33, the first printer record, right behind the last console: reading one record too far
  // for console 31 would give "Printer 0".
  write_configuration_file(dir.path(), {{0, station_record_bytes("Front desk")},
                                        {31, station_record_bytes("Back office")},
                                        {32, station_record_bytes("Printer 0")}});
  struct Case {
    int console_number;
    const char* name;
  } cases[] = {{0, "Front desk"}, {31, "Back office"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console_number);
    use_console(c.console_number);
    // An open console keeps the record it has, so without this reset the second case would still
    // see "Front desk".
    runtime::console_open_flag() = 0;
    // With the record emptied, the name checked below can only come from the file.
    console::station_record_clear();
    EXPECT_EQ(load_station_record(), 0);
    EXPECT_EQ(station_name(), c.name);
    EXPECT_EQ(runtime::console_open_flag(), 1);
  }
}

TEST_F(StationConfigTest, AnOpenConsoleKeepsTheRecordItHas) {
  write_configuration_file(dir.path(), {{0, station_record_bytes("From the file")}});
  runtime::console_open_flag() = 1;
  // Ten bytes are the nine characters of "In memory" and the terminating zero. The name differs
  // from the one in the file, so an unwanted read would show.
  std::memcpy(console::station_record(), "In memory", 10);
  EXPECT_EQ(load_station_record(), 0);
  EXPECT_EQ(station_name(), "In memory");
}

TEST_F(StationConfigTest, AStationThatIsNotSetUpGoesToTheStationSetup) {
  struct Case {
    const char* what;
    // Each non-empty string starts with record 0, which belongs to no console; console 0's record
    // is the second one. In the last case the file ends after record 0, so the open succeeds and
    // the read of record 1 at offset 810 fails.
    std::string file;  // the bytes of UTCONFIG.DAT; empty: no file at all
    bool message;      // a message at location 50 before leaving (a failed read)
  } cases[] = {
      {"undefined", station_record_bytes("") + station_record_bytes("UNDEFINED"), false},
      {"ten blanks", station_record_bytes("") + station_record_bytes("          "), false},
      {"empty name", station_record_bytes("") + station_record_bytes(""), false},
      {"file missing", "", false},
      {"record beyond the end", station_record_bytes("only record 0"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the file of the previous case. Removing a file that does not exist is no error
    // here, which covers the first case and the one after "file missing".
    std::filesystem::remove(dir / "UTCONFIG.DAT");
    if (!c.file.empty()) dir.write("UTCONFIG.DAT", c.file);
    runtime::console_open_flag() = 0;
    // Drops output left from earlier steps, so that the search below sees this case's messages
    // only.
    take_output();
    // The load does not return for these stations; the helper catches the departure and gives the
    // name of the program it leaves for.
    EXPECT_EQ(leaves_for([] { load_station_record(); }), "UTIL0202.OVR");
    // The flag stays 0, because a station without a usable record must not count as an open
    // console.
    EXPECT_EQ(runtime::console_open_flag(), 0);
    const std::string out = take_output();
    // Before the console is open a message is stream text naming location and code:
    // the read beyond the end (status 5) shown at location 50.
    EXPECT_EQ(out.find(":50/5-") != std::string::npos, c.message) << out;
  }
}

TEST_F(StationConfigTest, HeldExclusivelyTheStationWaitsAndQQuits) {
  write_configuration_file(dir.path(), {{0, station_record_bytes("Front desk")}});
  hold_exclusively();
  // Only "Q" ends the wait. The "x" and "y" before it must be read and ignored, and the empty key
  // queue at the end shows that all three were taken.
  console.fake.type("xyQ");
  EXPECT_EQ(platform::exit_status_of([] { load_station_record(); }), 0);
  // The whole output is compared, so this also proves that the ignored keys are not echoed and do
  // not bring the notice up again.
  EXPECT_EQ(take_output(),
            "\r\n\aThe UTCONFIG.DAT file is locked. Another station may be"
            "\r\nusing Utility Program 2, Specify Station. Processing"
            "\r\nwill continue as soon as the file is unlocked."
            "\r\n         Press 'Q' to Quit\r\n");
  EXPECT_TRUE(console.fake.keys.empty());
}

// A console whose key check lets the other station release the file after a few polls.
class ReleasingConsole final : public platform::ConsoleIo {
 public:
  explicit ReleasingConsole(int16_t holder) : holder_(holder) {}
  void console_out(uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  // Returns a carriage return, so code that did wait for a key would not hang the test.
  uint8_t key_wait() override { return 13; }
  bool key_ready() override {
    // The count equals 3 only once, so the handle is closed exactly once. The poll still reports
    // no key, which means that the wait can end only through a later open that succeeds.
    if (++polls == 3) files::fs_close(holder_);
    return false;
  }
  std::string output;
  int polls = 0;

 private:
  int16_t holder_;
};

TEST_F(StationConfigTest, HeldExclusivelyTheStationGoesOnOnceTheFileIsFree) {
  write_configuration_file(dir.path(), {{0, station_record_bytes("Front desk")}});
  ReleasingConsole releasing(hold_exclusively());
  platform::set_console_io(&releasing);
  // The status is kept in a variable so that the usual console is back in place before anything is
  // checked. The releasing console is a local object and must not stay installed beyond this test.
  const int16_t status = load_station_record();
  platform::set_console_io(&console.fake);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(station_name(), "Front desk");
  EXPECT_GE(releasing.polls, 3);
  // Each refused open costs one key poll and one pause of 50 ms, so three polls make 150 ms. The
  // pauses are counted by the fake system.
  EXPECT_EQ(dos.fake.slept_ms, 50 * releasing.polls) << "a short pause after every attempt that failed";
  // The lines are shown once, however long the wait.
  EXPECT_EQ(releasing.output.find("is locked"), releasing.output.rfind("is locked"));
  // If the notice were missing altogether, both searches above would find nothing and still agree;
  // this check rules that out.
  EXPECT_NE(releasing.output.find("Press 'Q' to Quit"), std::string::npos);
}

TEST_F(StationConfigTest, TheVideoModeChoosesTheConsolePersonality) {
  // Mode 0 selects the terminal personality and is kept. The other modes select the PC screen, and
  // the record in memory then holds the mode in use: 1 becomes 2 and 5 becomes 3.
  struct Case {
    uint8_t video_mode;
    bool pc_screen;
    uint8_t mode_after;  // the mode actually used (only colour memory answers)
  } cases[] = {{0, false, 0}, {1, true, 2}, {2, true, 2}, {5, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.video_mode));
    write_configuration_file(dir.path(), {{0, station_record_bytes("Station", c.video_mode)}});
    runtime::console_open_flag() = 0;
    // Starts from the opposite of the expected personality, so the load has to switch it in either
    // direction.
    console.fake.pc_screen = !c.pc_screen;
    EXPECT_EQ(load_station_record(), 0);
    EXPECT_EQ(console.fake.pc_screen, c.pc_screen);
    EXPECT_EQ(console::station_byte(console::station::kVideoMode), c.mode_after);
  }
}

TEST_F(StationConfigTest, TheDateOfTheDayGoesIntoMemoryAndTheFile) {
  // The fake clock stands at 22 December 2026.
  write_configuration_file(dir.path(), {{0, station_record_bytes("Console 0", 0, "00/00/00")},
                                        {4, station_record_bytes("Console 4", 0, "01/02/95")}});
  // The console number must be set before the load, since it decides which record is read and
  // later rewritten: console 4 uses record 5.
  use_console(4);
  runtime::console_open_flag() = 0;
  ASSERT_EQ(load_station_record(), 0);
  EXPECT_EQ(store_date_of_day(), 0);
  EXPECT_EQ(console::station_text(console::station::kDateOfDay, console::station::kDateSize), "12.22.26");
  EXPECT_EQ(console::station_text(console::station::kDateText, console::station::kDateSize), "12.22.26");
  const std::string file = dir.read("UTCONFIG.DAT");
  // Record 5 starts at 810 * 5 = 4050, so the two date fields lie at 4836 and 4845, nine bytes
  // each with the zero. The explicit length 9 keeps that zero in the expected string.
  EXPECT_EQ(file.substr(810 * 5 + 786, 9), std::string("12.22.26\0", 9));
  EXPECT_EQ(file.substr(810 * 5 + 795, 9), std::string("12.22.26\0", 9));
  // The name at the start of the record is unchanged: the date step writes back the record it read
  // and alters only the dates.
  EXPECT_EQ(file.substr(810 * 5, 10), std::string("Console 4\0", 10));
  EXPECT_EQ(file.substr(810 * 1 + 786, 8), "00/00/00") << "console 0's record is untouched";
}

TEST_F(StationConfigTest, TheDateOfTheDayWaitsForNobodyAndReportsAHeldFile) {
  write_configuration_file(dir.path(), {{0, station_record_bytes("Console 0", 0, "01/02/95")}});
  hold_exclusively();
  // The holder never lets go in this test, so a wait like that of the load would not end. The
  // refusal comes back as the result instead.
  EXPECT_EQ(store_date_of_day(), 7);
  // The refused open (status 7) is shown at location 136.
  EXPECT_NE(take_output().find(":136/7-"), std::string::npos);
}

}  // namespace
}  // namespace dialogs
