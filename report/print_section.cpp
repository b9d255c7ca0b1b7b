// Printing a layout section (see page_writer.h): a normal section line by line, a
// repeated section one repetition per call across its line, the placing of texts,
// fills and fields into the report line, clipped to the line width, and the section
// sizes a program needs for its page breaks.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dialogs/messages.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_field_text.h"
#include "report/print_layout.h"

namespace report {
namespace {

namespace item = layout_item;

// Writes `count` characters of `text` at column `column` (counted from 1) of the report
// line, as far as the line reaches; the character after them is left as it is.
void put_into_line(int32_t column, const char* text, int32_t count) {
  const int32_t width = layout_state().line_width;
  char* line = report_line();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t at = column + i - 1;
    if (at >= width) break;
    if (at >= 0) line[at] = text[i];
  }
}

void place_text(const uint8_t* record, int32_t column) {
  const auto* text = reinterpret_cast<const char*>(record + item::kText);
  const auto length = static_cast<int32_t>(strnlen(text, item::kTextPrinted));
  put_into_line(column, text, length);
}

// The last column is lowered to the line width first; the run is shifted with the item.
void place_fill(const uint8_t* record, int32_t column) {
  const int32_t last = std::min<int32_t>(record[item::kFillLastColumn], layout_state().line_width);
  if (last < record[item::kColumn]) return;
  char run[256];
  const int32_t count = last - record[item::kColumn] + 1;
  std::memset(run, record[item::kFillCharacter], static_cast<size_t>(count));
  put_into_line(column, run, count);
}

void place_field(const uint8_t* record, int32_t column, char mode) {
  char text[256];
  if (print_field_text(record, print_selector(mode), text, sizeof text) != 0) return;
  const auto length = std::min<int32_t>(record[item::kPrintLength], static_cast<int32_t>(std::strlen(text)));
  if (length > 0) put_into_line(column, text, length);
}

// Places one item of the section with the column offset of its repetition.
void place_item(const uint8_t* record, int32_t offset, char mode) {
  if (mode == kModeBlank) return;
  const int32_t column = offset + record[item::kColumn];
  if (column > layout_state().line_width) return;
  switch (record[item::kKind]) {
    case layout_kind::kText:
      place_text(record, column);
      break;
    case layout_kind::kFill:
      place_fill(record, column);
      break;
    case layout_kind::kField:
      place_field(record, column, mode);
      break;
    default:
      break;
  }
}

// Line by line: the items of line L placed, then the line written; lines without
// items come out blank.
void print_normal_section(ReportRun& run, uint8_t section, const uint8_t* header, char mode) {
  uint8_t record[item::kSize];
  bool more = read_layout_record(kNextRecord, section, record) == 0;
  if (!more) return;
  clear_report_line();
  for (int line = 1; line <= header[item::kSectionLines]; ++line) {
    while (more && record[item::kLine] == line) {
      place_item(record, 0, mode);
      more = read_layout_record(kNextRecord, section, record) == 0;
    }
    write_report_line(run, report_line());
  }
}

// One repetition across the line per call; the line is written after the last.
void print_repeated_section(ReportRun& run, uint8_t section, int16_t line, char mode) {
  PageWriterState& writer = page_writer();
  if (writer.repeat_index == 0) clear_report_line();
  uint8_t record[item::kSize];
  int16_t repeats = 1;
  int32_t offset = 0;
  if (read_layout_record(kFindRepeat, section, record) == 0) {
    repeats = std::min<int16_t>(record[item::kRepeatCount], item::kMostRepeatOffsets);
    if (writer.repeat_index >= 0 && writer.repeat_index < repeats) {
      offset = record[item::kRepeatOffsets + static_cast<size_t>(writer.repeat_index)];
    }
  }
  while (read_layout_record(kNextRecord, section, record) == 0 && record[item::kLine] <= line) {
    if (record[item::kLine] == line) place_item(record, offset, mode);
  }
  if (++writer.repeat_index >= repeats) {
    write_report_line(run, report_line());
    writer.repeat_index = 0;
  }
}

}  // namespace

int16_t print_section(ReportRun& run, int16_t section, int16_t line, char mode) {
  if (mode == kModeBlankLine) {
    clear_report_line();
    write_report_line(run, report_line());
    return 0;
  }
  page_writer().poll_switch = section < 0 ? 0 : 1;
  const auto number = static_cast<uint8_t>(std::abs(section));
  uint8_t header[item::kSize];
  if (read_layout_record(kFindSection, number, header) != 0) return 0;
  if (header[item::kSectionKind] == kRepeatedSection) {
    print_repeated_section(run, number, line, mode);
  } else {
    print_normal_section(run, number, header, mode);
  }
  return 0;
}

int16_t section_page_info(const ReportRun& run, int16_t section, int16_t* available, int16_t* current,
                          int16_t* lines, int16_t* repeats) {
  const LayoutState& state = layout_state();
  *available = static_cast<int16_t>(state.page_length - state.bottom_reserve);
  *current = run.page_line_count;
  uint8_t header[item::kSize];
  const auto number = static_cast<uint8_t>(section);
  if (read_layout_record(kFindSection, number, header) != 0) {
    return dialogs::show_message(kSectionInfoLocation, kSectionNotFound);
  }
  *lines = header[item::kSectionLines];
  *repeats = 0;
  uint8_t repeat[item::kSize];
  if (header[item::kSectionKind] == kRepeatedSection &&
      read_layout_record(kFindRepeat, number, repeat) == 0) {
    *repeats = repeat[item::kRepeatCount];
  }
  return 0;
}

}  // namespace report
