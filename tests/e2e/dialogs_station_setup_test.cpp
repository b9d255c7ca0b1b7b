// Station setup as an operator uses it: Escape leaves without writing, Up goes back a
// field (from the printers to the station's screen too), F1 helps on every field;
// passing through every field keeps every stored value whole; printer mode strings
// show their control characters as ^O and take them typed that way; a bad date is
// refused with the date check's message and a good one shows in the header; the line
// asking for a preset number goes once a valid one is typed; the exit line's module
// menu is the main menu; and a full disk leaves the configuration file as it was,
// with a message naming the file and the status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

constexpr size_t kRecord = 810;

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string configuration(const DialogsInstallation& install) {
  return file_bytes(install.root() / "USER" / "UTCONFIG.DAT");
}

std::string printer_record(const DialogsInstallation& install, int printer) {
  return configuration(install).substr((33 + printer) * kRecord, kRecord);
}

// The text of a field of a record: up to its terminator.
std::string text_at(const std::string& record, size_t offset, size_t size) {
  const std::string field = record.substr(offset, size);
  return field.substr(0, field.find('\0'));
}

// Where field n (counted from 0) of the setup is: four on the station's screen, then
// name, compressed on and compressed off of printers 0 to 5.
Position field_position(int field) {
  if (field < kStationFields) return {11 + field, 31};
  const int printer_field = field - kStationFields;
  return {3 + printer_field, 22};
}

class StationSetup : public ::testing::Test {
 protected:
  // Console 0 has a station; console 5 starts in setup. The set-up console reaches the
  // setup from the main menu.
  void start(int console) {
    ASSERT_EQ(install.error(), "");
    before = configuration(install);
    station.emplace(install.main_program(console));
    if (console == 0) {
      ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
      station->type("S\r");
    }
    ASSERT_TRUE(station->wait_for_text("Station setup of console")) << station->dump();
    ASSERT_TRUE(wait_for_cursor(*station, field_position(0))) << station->dump();
  }
  void go_to_field(int field) {
    accept_fields(*station, field);
    ASSERT_TRUE(wait_for_cursor(*station, field_position(field))) << "field " << field << "\n"
                                                                  << station->dump();
  }

  DialogsInstallation install{{0}};
  std::optional<Terminal> station;
  std::string before;
};

TEST_F(StationSetup, EscapeLeavesWithoutWritingAnything) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  go_to_field(1);
  station->type("A name never kept");
  station->key(Key::Escape);
  ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
  EXPECT_EQ(configuration(install), before);
  station->type("Q\r");
  EXPECT_EQ(station->wait_for_exit(), ExitStatus::exited(0));
}

TEST_F(StationSetup, EscapeOnAConsoleWithoutAStationEndsTheSuite) {
  ASSERT_NO_FATAL_FAILURE(start(5));
  go_to_field(kStationFields + 2);
  station->key(Key::Escape);
  EXPECT_EQ(station->wait_for_exit(), ExitStatus::exited(0)) << station->dump();
  EXPECT_EQ(configuration(install), before);
}

TEST_F(StationSetup, UpGoesBackAFieldAlsoFromThePrintersToTheStation) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  go_to_field(2);
  station->key(Key::Up);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(1))) << station->dump();
  accept_fields(*station, 3);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(kStationFields))) << station->dump();
  EXPECT_TRUE(station->find_text("Printer 5")) << station->dump();
  station->key(Key::Up);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(kStationFields - 1))) << station->dump();
  EXPECT_TRUE(wait_for_text_at(*station, 14, 2, "Date of the day:")) << station->dump();
}

// The help of each kind of field: its first line in the kit's system help file.
TEST_F(StationSetup, FunctionKeyOneHelpsOnEveryField) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  const std::pair<int, const char*> helps[] = {
      {0, "The terminal preset of this console: the number of one of"},
      {1, "The station's name, up to 24 characters. Left blank, the"},
      {2, "The character that fills the empty part of a field while it"},
      {3, "The date of the day: the working date the programs of this"},
      {4, "The printer's name, up to 24 characters, as the output"},
      {5, "What the printer is sent to start compressed printing, up to"},
      {6, "What the printer is sent to end compressed printing, written"},
  };
  int at = 0;
  for (const auto& [field, first_line] : helps) {
    accept_fields(*station, field - at);
    at = field;
    ASSERT_TRUE(wait_for_cursor(*station, field_position(field))) << field << "\n" << station->dump();
    station->key(Key::F1);
    ASSERT_TRUE(station->wait_for_text(first_line)) << field << "\n" << station->dump();
    station->type(" ");
    ASSERT_TRUE(station->wait_for([&, &line = first_line] { return !station->find_text(line); }))
        << station->dump();
  }
}

TEST_F(StationSetup, PassingThroughEveryFieldKeepsEveryStoredValueWhole) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  go_to_field(kStationFields);
  // The labels of the printer fields come before their values: wait for the values.
  EXPECT_TRUE(wait_for_text_at(*station, 6, 22, "Printer 1 (LPT1)")) << station->dump();
  EXPECT_EQ(row_part(*station, 6, 22, 16), "Printer 1 (LPT1)") << station->dump();
  EXPECT_TRUE(wait_for_text_at(*station, 4, 22, "^O")) << station->dump();
  EXPECT_EQ(row_part(*station, 4, 22, 2), "^O") << "the control character shown, not sent";
  accept_fields(*station, kPrinterFields);
  ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
  const std::string after = configuration(install);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(33 * kRecord), before.substr(33 * kRecord)) << "the printer records, byte for byte";
  EXPECT_EQ(text_at(printer_record(install, 1), 0, 25), "Printer 1 (LPT1)");
}

TEST_F(StationSetup, ModeStringsAreTypedAsTheyAreShown) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  go_to_field(kStationFields + 4);  // printer 1, compressed on
  // An escape that is not one is refused, and the operator stays in the field.
  station->type("^");
  station->key(Key::Enter);
  ASSERT_TRUE(station->wait_for_text("At most 14 characters; a control character as ^O or \\x0F"))
      << station->dump();
  EXPECT_TRUE(wait_for_cursor(*station, field_position(kStationFields + 4)));
  station->type("^[E");
  station->key(Key::Enter);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(kStationFields + 5))) << station->dump();
  station->type("\\x1BF");
  station->key(Key::Enter);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(kStationFields + 6))) << station->dump();
  EXPECT_EQ(row_part(*station, 8, 22, 4), "^[F ") << "shown in its visible form again";
  station->type("Printer 2 by the front door");
  accept_fields(*station, kPrinterFields - 6);
  ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
  const std::string printer = printer_record(install, 1);
  EXPECT_EQ(text_at(printer, 25, 15),
            "\x1b"
            "E");
  EXPECT_EQ(text_at(printer, 175, 15),
            "\x1b"
            "F");
  EXPECT_EQ(text_at(printer_record(install, 2), 0, 25), "Printer 2 by the front d") << "24 characters";
}

TEST_F(StationSetup, ABadDateIsRefusedAndTheHeaderShowsTheDateOfTheDay) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  EXPECT_TRUE(wait_for_text_at(*station, 0, 72, kScenarioDate)) << station->dump();
  go_to_field(3);
  station->type("13/45/26");
  station->key(Key::Enter);
  ASSERT_TRUE(station->wait_for_text("Invalid Entry - Try Again.")) << station->dump();
  EXPECT_TRUE(wait_for_cursor(*station, field_position(3))) << "not replaced by today's date\n"
                                                            << station->dump();
  station->type("12.31.26");
  station->key(Key::Enter);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(4))) << station->dump();
  EXPECT_TRUE(wait_for_text_at(*station, 0, 72, "12.31.26")) << station->dump();
  accept_fields(*station, kPrinterFields);
  ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
  EXPECT_EQ(install.station_record(0).substr(786, 9), std::string("12.31.26") + '\0');
}

TEST_F(StationSetup, TheLineAskingForAPresetNumberGoesWithAValidNumber) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  station->type("9");
  station->key(Key::Enter);
  ASSERT_TRUE(wait_for_text_at(*station, 23, 0, "Please enter a preset number from 1 to 4."))
      << station->dump();
  station->type("2");
  station->key(Key::Enter);
  ASSERT_TRUE(wait_for_cursor(*station, field_position(1))) << station->dump();
  EXPECT_EQ(station->row(23), "") << station->dump();
}

TEST_F(StationSetup, TheExitLinesModuleMenuIsTheMainMenu) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  station->key(Key::CtrlZ);
  ASSERT_TRUE(station->wait_for_text("Abort exit, Quit, Product menu, Module menu:")) << station->dump();
  station->type("m");
  ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kMainMenuPrompt)) << station->dump();
  EXPECT_EQ(station->raw_output().find("Error in loading overlay"), std::string::npos);
  EXPECT_EQ(configuration(install), before);
}

// The installation's USER directory on a small file system of its own that is full
// (a tmpfs in a mount namespace of the test's own: unshare with a user namespace, as
// an unprivileged user can). The setup's writing fails; the file stays as it was.
TEST(StationSetupOnAFullDisk, LeavesTheConfigurationFileAsItWasAndSaysSo) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system here (unshare -rm)";
  }
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  const std::filesystem::path user = install.root() / "USER";
  const std::string before = file_bytes(user / "UTCONFIG.DAT");
  const std::filesystem::path after = install.root() / "after.DAT";
  // Inside the namespace: the USER files onto a tmpfs over USER, the rest of it filled,
  // the station, and then the configuration file copied out where the test reads it.
  const std::string script =
      "set -e; cp -a USER stage; mount -t tmpfs -o size=512k tmpfs USER; cp -a stage/. USER/; "
      "dd if=/dev/zero of=USER/FILLER bs=4k >/dev/null 2>&1 || true; "
      "\"$0\" KORAX.OVR || true; cp USER/UTCONFIG.DAT after.DAT";
  ProcessSpec spec = install.main_program(5);
  const std::string program = spec.argv[0];
  spec.argv = {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, program};
  Terminal station(spec);
  ASSERT_TRUE(station.wait_for_text("Station setup of console 05")) << station.dump();
  ASSERT_TRUE(wait_for_cursor(station, field_position(0))) << station.dump();
  accept_fields(station, kStationFields + kPrinterFields);
  ASSERT_TRUE(station.wait_for_text("The disk is full: ")) << station.dump();
  EXPECT_TRUE(station.wait_for_text("Message Number: 50/  4R:")) << "the status, 4: the disk is full\n"
                                                                 << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());
  const Position message = *station.find_text("The disk is full: ");
  std::string named;
  for (int row = message.row; row < message.row + 3; ++row) named += station.row(row).substr(message.col);
  EXPECT_NE(named.find((user / "UTCONFIG.DAT").string().substr(0, 30)), std::string::npos) << station.dump();
  station.type(" ");
  ASSERT_TRUE(wait_for_cursor(station, field_position(kStationFields + kPrinterFields - 1)))
      << station.dump();
  station.key(Key::Escape);
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
  EXPECT_EQ(file_bytes(after), before) << "UTCONFIG.DAT byte for byte as before";
}

}  // namespace
}  // namespace e2e
