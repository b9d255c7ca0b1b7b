// Notices of what became of a report (see report_notice.h).
#include "report/report_notice.h"

#include <string>

#include "console/field_hooks.h"
#include "console/screen_output.h"
#include "platform/dos_files.h"
#include "runtime/text_helpers.h"

namespace report {
namespace {

constexpr int16_t kNoticeRow = 23;
constexpr size_t kNoticeWidth = 79;
constexpr uint8_t kNoticeFlags = 1;

char kept[kNoticeWidth + 1] = "";

}  // namespace

void keep_report_notice(const char* text) { runtime::copy_text_to(kept, sizeof kept, text); }

void keep_report_file_notice(const char* name, int32_t pages) {
  const std::string count = ": " + std::to_string(pages) + (pages == 1 ? " page." : " pages.");
  const std::string lead = "Report in ";
  std::string path = platform::dos_full_path(name);
  const size_t room = kNoticeWidth - lead.size() - count.size();
  if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
  keep_report_notice((lead + path + count).c_str());
}

void show_report_notice(const char* text) {
  console::clear_line(kNoticeRow);
  console::print_at(kNoticeRow, 0, kNoticeFlags, "%.79s", {text});
  console::message_line_flag() = 1;
}

void show_kept_report_notice() {
  if (kept[0] == '\0') return;
  show_report_notice(kept);
  kept[0] = '\0';
}

}  // namespace report
