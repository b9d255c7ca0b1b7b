// The station printers' file as the printer devices read it: a console's own record
// before one for every console, the device by its number, and records that say
// nothing (cut short, no console, no device, no terminated destination) passed over;
// any bytes at all give a destination that lies within a record or none.
#include "platform/printer_settings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace platform {
namespace {

using namespace printer_settings;

std::string record(int console, int device, const std::string& destination, bool terminated = true) {
  std::string bytes(kRecordSize, terminated ? '\0' : 'x');
  bytes[kConsole] = static_cast<char>(console);
  bytes[kDevice] = static_cast<char>(device);
  bytes.replace(kDestination, destination.size(), destination);
  return bytes;
}

TEST(PrinterSettings, AConsolesOwnRecordComesBeforeOneForEveryConsole) {
  const std::string file = record(kEveryConsole, 1, "|lp -d hall") + record(3, 1, "|lp -d office") +
                           record(3, 2, "/srv/print/wide.txt") + record(40, 2, "/no/console") +
                           record(3, 4, "", true) + record(3, 5, "unterminated", false) +
                           record(3, 1, "cut").substr(0, 40);
  struct Case {
    int console, device;
    const char* destination;
  };
  const Case cases[] = {
      {3, 1, "|lp -d office"},
      {0, 1, "|lp -d hall"},
      {3, 2, "/srv/print/wide.txt"},
      {0, 2, ""},
      {3, 4, ""},
      {3, 5, ""},
      {3, 3, ""},
      {3, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printer_setting_in(file, c.console, c.device), c.destination) << c.console << " " << c.device;
  }
  EXPECT_EQ(printer_device_number("LPT1"), 1);
  EXPECT_EQ(printer_device_number("PRN"), 1);
  EXPECT_EQ(printer_device_number("COM2"), 5);
  EXPECT_EQ(printer_device_number("LPT9"), 0);
}

TEST(PrinterSettings, AnyBytesGiveADestinationWithinARecordOrNone) {
  std::mt19937 random(24);
  for (int run = 0; run < 2000; ++run) {
    std::string file(static_cast<size_t>(random() % (4 * kRecordSize)), '\0');
    for (char& c : file) c = static_cast<char>(random() % 4 == 0 ? random() % 6 : random());
    const std::string found =
        printer_setting_in(file, static_cast<int>(random() % 32), static_cast<int>(random() % 6));
    EXPECT_LT(found.size(), kDestinationSize);
    if (!found.empty()) {
      EXPECT_NE(file.find(found), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace platform
