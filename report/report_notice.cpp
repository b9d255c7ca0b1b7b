// Notices of what became of a report (see report_notice.h).
#include "report/report_notice.h"

#include <string>

#include "console/field_hooks.h"
#include "console/screen_output.h"
#include "platform/dos_files.h"
#include "platform/printer.h"
#include "runtime/text_helpers.h"

namespace report {
namespace {

constexpr int16_t kNoticeRow = 23;
constexpr size_t kNoticeWidth = 79;
constexpr uint8_t kNoticeFlags = 1;

// One slot of 79 characters and a terminator: a later notice replaces one not yet shown.
char kept[kNoticeWidth + 1] = "";

}  // namespace

void keep_report_notice(const char* text) {
  runtime::copy_text_to(kept, sizeof kept, text);
}

namespace {

// The lead, the place (its end when the line is too short for it) and the page count.
void keep_place_notice(const std::string& lead, std::string place, const std::string& tail, int32_t pages) {
  const std::string count = tail + ": " + std::to_string(pages) + (pages == 1 ? " page." : " pages.");
  // With lead "Report in " and count ": 3 pages." (10 characters each) the room is 59, so a
  // 70-character path becomes "..." and its last 56.
  const size_t room = kNoticeWidth - lead.size() - count.size();
  if (place.size() > room) place = "..." + place.substr(place.size() - (room - 3));
  keep_report_notice((lead + place + count).c_str());
}

}  // namespace

void keep_report_file_notice(const char* name, int32_t pages) {
  keep_place_notice("Report in ", platform::dos_full_path(name), "", pages);
}

void keep_report_printer_notice(const char* device, int32_t pages) {
  std::string destination = platform::printer_destination(device);
  // A destination starting with '|' is a command, not a file, so it is not expanded to a full
  // path.
  if (destination[0] != '|') destination = platform::dos_full_path(destination.c_str());
  keep_place_notice(std::string("Report on ") + device + " (", destination, ")", pages);
}

void show_report_notice(const char* text) {
  // The text is printed without padding, so a shorter notice would leave the end of the old line
  // standing.
  console::clear_line(kNoticeRow);
  console::print_at(kNoticeRow, 0, kNoticeFlags, "%.79s", {text});
  console::message_line_flag() = 1;
}

void show_kept_report_notice() {
  // An empty text means no notice, so keep_report_notice("") drops a pending one and the row stays
  // untouched.
  if (kept[0] == '\0') return;
  show_report_notice(kept);
  kept[0] = '\0';
}

}  // namespace report
