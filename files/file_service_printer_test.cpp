// The printer codes of the file service: which device a printer number claims on each
// host kind, the claim's exclusivity, and printer writes with and without a claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "files/file_service.h"
#include "files/file_service_printer.h"
#include "platform/dos_files.h"
#include "tests/support/file_service_fixture.h"

namespace files {
namespace {

class PrinterCodesTest : public test_support::FileServiceFixture {
 protected:
  void print(const std::string& text) {
    EXPECT_EQ(fs_printer_write(text.data(), static_cast<uint16_t>(text.size())), 0);
  }
};

TEST_F(PrinterCodesTest, PrinterNumbersNameTheDevicesOnPlainDos) {
  struct Case {
    int16_t number;
    const char* file;  // the device's default file in AUSER
  } cases[] = {{0, "LPT1.PRN"}, {1, "LPT1.PRN"}, {3, "LPT3.PRN"}, {4, "COM1.PRN"}, {5, "COM2.PRN"}};
  for (const Case& c : cases) {
    ASSERT_EQ(fs_printer_open(c.number), 0) << c.number;
    print("to " + std::string(c.file) + "\n");
    EXPECT_EQ(fs_printer_close(), 0);
    EXPECT_EQ(dir.read(c.file), "to " + std::string(c.file) + "\n") << c.number;
    std::filesystem::remove(dir / c.file);
  }
}

TEST_F(PrinterCodesTest, NumbersOutsideTheHostsRangeGiveNine) {
  EXPECT_EQ(fs_printer_open(6), 9);
  EXPECT_EQ(fs_printer_open(-1), 9);
  EXPECT_EQ(printer_state().current, 0);
  use_os_kind(6);
  EXPECT_EQ(fs_printer_open(4), 9);
  use_os_kind(8);
  EXPECT_EQ(fs_printer_open(1), 9) << "kind 8 has no printer";
  EXPECT_EQ(fs_printer_write("x", 1), -10);
  use_os_kind(12);
  EXPECT_EQ(fs_printer_open(1), 9);
  EXPECT_FALSE(dir.exists("LPT1.PRN"));
}

TEST_F(PrinterCodesTest, AWriteWithNoClaimedPrinterClaimsPrinterZeroWritesAndReleases) {
  print("report line\r\n");
  EXPECT_EQ(printer_state().handle, -1) << "released again";
  print("second line\r\n");
  EXPECT_EQ(dir.read("LPT1.PRN"), "report line\r\nsecond line\r\n");
}

TEST_F(PrinterCodesTest, LptSettingsAppendToAPathOrPipeIntoACommand) {
  set_env("LPT1", "|cat >>" + (dir / "piped.txt"));
  set_env("LPT2", dir / "spool.txt");
  dir.write("spool.txt", "earlier\n");
  print("through the pipe\n");
  EXPECT_EQ(dir.read("piped.txt"), "through the pipe\n") << "complete once released";
  ASSERT_EQ(fs_printer_open(2), 0);
  print("appended\n");
  fs_printer_close();
  EXPECT_EQ(dir.read("spool.txt"), "earlier\nappended\n");
  EXPECT_FALSE(dir.exists("LPT1.PRN"));
}

TEST_F(PrinterCodesTest, AClaimedPrinterIsBusyForAnotherClaim) {
  ASSERT_EQ(fs_printer_open(1), 0);
  // Another claim of the same device while this one holds it, as another station would.
  EXPECT_EQ(platform::dos_open("LPT1", platform::DosShare::DenyAll), -1);
  EXPECT_EQ(platform::dos_open("LPT1", platform::DosShare::DenyNone), -1);
  // Claiming again releases the held printer first.
  EXPECT_EQ(fs_printer_open(1), 0);
  fs_printer_close();
  int16_t free_again = platform::dos_open("LPT1", platform::DosShare::DenyAll);
  EXPECT_GE(free_again, 0);
  // On Concurrent DOS a printer attached elsewhere is 10, on the others 9.
  use_os_kind(23);
  EXPECT_EQ(fs_printer_open(1), 10);
  use_os_kind(5);
  EXPECT_EQ(fs_printer_open(1), 9);
  platform::dos_close(free_again);
}

TEST_F(PrinterCodesTest, NetWareNumberZeroIsTheStandardPrinter) {
  use_os_kind(6);
  ASSERT_EQ(fs_printer_open(0), 0);
  EXPECT_EQ(printer_state().handle, 4);
  print("standard printer\n");
  fs_printer_close();
  EXPECT_EQ(dir.read("PRN.PRN"), "standard printer\n");
}

TEST_F(PrinterCodesTest, APipeWhoseCommandEndedFailsTheWriteWithoutASignal) {
  set_env("LPT1", "|exec 0<&-");
  ASSERT_EQ(fs_printer_open(1), 0);
  std::string chunk(60000, 'x');
  int16_t status = 0;
  for (int i = 0; i < 4 && status == 0; ++i) {
    status = fs_printer_write(chunk.data(), static_cast<uint16_t>(chunk.size()));
  }
  EXPECT_EQ(status, 5) << "a printer that took nothing is a short write";
  EXPECT_EQ(fs_printer_close(), 5) << "and its release says so too";
}

// A command that fails, cannot be run, or ends before it has read every byte is a
// printer that did not print: its release (where the command's end is known) gives 5,
// as a write that the printer did not take does. A command that takes every byte and
// ends with 0 releases with 0.
TEST_F(PrinterCodesTest, APrintersReleaseTellsWhetherItsCommandTookEveryByte) {
  struct Case {
    std::string command;
    size_t bytes;
    int16_t released;
  } cases[] = {{"|false", 100, 5},
               {"|/nonexistent/filter", 100, 5},
               {"|head -c 300 >/dev/null", 1000, 5},
               {"|head -c 300 >/dev/null", 300, 0},
               {"|cat >/dev/null; exit 3", 100, 5},
               {"|cat >/dev/null", 200000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + std::to_string(c.bytes));
    set_env("LPT1", c.command);
    ASSERT_EQ(fs_printer_open(1), 0);
    const std::string chunk(1000, 'x');
    int16_t written = 0;
    for (size_t sent = 0; sent < c.bytes && written == 0; sent += chunk.size()) {
      written = fs_printer_write(chunk.data(), static_cast<uint16_t>(std::min(chunk.size(), c.bytes - sent)));
    }
    EXPECT_EQ(fs_printer_close(), c.released);
    // The same without a claim: the write claims, writes and releases by itself.
    if (c.bytes <= chunk.size()) {
      EXPECT_EQ(fs_printer_write(chunk.data(), static_cast<uint16_t>(c.bytes)), c.released);
    }
  }
}

}  // namespace
}  // namespace files
