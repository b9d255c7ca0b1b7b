// Reading a section's records (see print_layout.h): in memory mode from the loaded
// records, in file mode from the open layout file (the section header by bisection,
// the repeat record by its exact key, the items in file order), always handed out in
// memory form. Also the record rearrangement and the bisection they share with the
// load.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "runtime/big_endian.h"
#include "files/file_service.h"
#include "report/layout_internal.h"
#include "report/print_layout.h"

namespace report {
namespace {

// Where the last read stands: an index into the loaded records, or a record number of
// the file.
int32_t cursor = -1;
uint8_t cursor_section = 0;

const uint8_t* loaded_record(int32_t index) {
  return runtime::arena_data(layout_state().records) + static_cast<size_t>(index) * layout_item::kSize;
}

// Memory mode: where each section's header and repeat record lie among the loaded
// records, found in one pass after a load, so that printing a section finds its header
// at once instead of searching the records from the first on every print. The places
// are forgotten with the layout.
struct SectionPlaces {
  bool known = false;
  int32_t header[256];
  int32_t repeat[256];
};
SectionPlaces places;

// Memory mode: the first record of the section with line 0 and this kind.
int32_t find_loaded(uint8_t section, uint8_t kind) {
  if (!places.known) {
    std::fill(std::begin(places.header), std::end(places.header), -1);
    std::fill(std::begin(places.repeat), std::end(places.repeat), -1);
    const LayoutState& state = layout_state();
    for (int32_t i = state.record_count - 1; i >= 0; --i) {  // the first of each wins
      const uint8_t* item = loaded_record(i);
      if (item[layout_item::kLine] != 0) continue;
      if (item[layout_item::kKind] == layout_kind::kHeader) places.header[item[layout_item::kSection]] = i;
      if (item[layout_item::kKind] == layout_kind::kRepeat) places.repeat[item[layout_item::kSection]] = i;
    }
    places.known = true;
  }
  return kind == layout_kind::kHeader ? places.header[section] : places.repeat[section];
}

// File mode: the record of the report with key (section, 0, kind), by bisection over
// the report's records.
int32_t find_in_file(uint8_t section, uint8_t kind, uint8_t* stored) {
  const LayoutState& state = layout_state();
  const ReportChoice& choice = report_choice();
  const uint8_t key[layout_file::kKeySize] = {choice.program_number, choice.report_number, section, 0, kind};
  const int32_t last = state.header_record + state.record_count - 1;
  const int32_t found = first_record_not_below(state.layout_handle, state.header_record, last, key, stored);
  if (found <= 0 || std::memcmp(stored, key, layout_file::kKeySize) != 0) return -1;
  return found;
}

// The value of a file-mode field item comes from the index.
void attach_index_value(uint8_t* item) {
  if (item[layout_item::kKind] != layout_kind::kField || item[layout_item::kVariableMark] != kVariableMark)
    return;
  const uint8_t* entry = find_index_entry(item[layout_item::kSection],
                                          slot_variable(runtime::get_be16(item + layout_item::kFieldNumber)));
  if (entry != nullptr) std::memcpy(item + layout_item::kValue, entry + index_entry::kValue, 4);
}

bool stored_in_section(const uint8_t* stored, uint8_t section) {
  const ReportChoice& choice = report_choice();
  return stored[layout_file::kProgram] == choice.program_number &&
         stored[layout_file::kReport] == choice.report_number && stored[layout_file::kSection] == section;
}

int16_t read_from_memory(int16_t operation, uint8_t section, uint8_t* record) {
  const LayoutState& state = layout_state();
  int32_t at = -1;
  if (operation == kNextRecord) {
    if (cursor < 0 || cursor_section != section) return kNoFurtherRecord;
    at = cursor + 1;
    if (at >= state.record_count || loaded_record(at)[layout_item::kSection] != section)
      return kNoFurtherRecord;
  } else {
    at = find_loaded(section, operation == kFindSection ? layout_kind::kHeader : layout_kind::kRepeat);
    if (at < 0) return kSectionNotFound;
  }
  if (operation != kFindRepeat) {
    cursor = at;
    cursor_section = section;
  }
  std::memcpy(record, loaded_record(at), layout_item::kSize);
  return 0;
}

int16_t read_from_file(int16_t operation, uint8_t section, uint8_t* record) {
  const LayoutState& state = layout_state();
  uint8_t stored[layout_file::kRecordSize];
  int32_t at = -1;
  if (operation == kNextRecord) {
    if (cursor < 0 || cursor_section != section) return kNoFurtherRecord;
    at = cursor + 1;
    if (at >= state.header_record + state.record_count) return kNoFurtherRecord;
    if (files::fs_read(stored, at, layout_file::kRecordSize, state.layout_handle) != 0 ||
        !stored_in_section(stored, section)) {
      return kNoFurtherRecord;
    }
  } else {
    at = find_in_file(section, operation == kFindSection ? layout_kind::kHeader : layout_kind::kRepeat,
                      stored);
    if (at < 0) return kSectionNotFound;
  }
  if (operation != kFindRepeat) {
    cursor = at;
    cursor_section = section;
  }
  rearrange_record(stored, record);
  attach_index_value(record);
  return 0;
}

}  // namespace

void forget_section_places() {
  places.known = false;
}

void rearrange_record(const uint8_t* stored, uint8_t* item) {
  uint8_t copy[layout_file::kRecordSize];
  std::memcpy(copy, stored, sizeof copy);
  std::memcpy(item, copy, layout_item::kSize);
  item[layout_item::kSection] = copy[layout_file::kSection];
  item[layout_item::kKind] = copy[layout_file::kKind];
  item[layout_item::kLine] = copy[layout_file::kLine];
  item[layout_item::kColumn] = copy[layout_file::kColumn];
  runtime::put_be32(item + layout_item::kValue, 0);
}

int16_t slot_variable(int16_t variable) {
  return static_cast<int16_t>(std::min<uint16_t>(static_cast<uint16_t>(variable), kHighestSlotVariable));
}

int32_t first_record_not_below(int16_t handle, int32_t low, int32_t high, const uint8_t* key,
                               uint8_t* stored) {
  low = std::max(low, 1);
  int32_t found = 0;
  while (low <= high) {
    const auto middle = static_cast<int32_t>((int64_t{low} + high) / 2);
    const int16_t status = files::fs_read(stored, middle, layout_file::kRecordSize, handle);
    if (status != 0) return -status;
    if (std::memcmp(stored, key, layout_file::kKeySize) >= 0) {
      found = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  if (found == 0) return 0;
  const int16_t status = files::fs_read(stored, found, layout_file::kRecordSize, handle);
  return status != 0 ? -status : found;
}

int16_t read_layout_record(int16_t operation, uint8_t section, uint8_t* record) {
  if (operation != kFindSection && operation != kNextRecord && operation != kFindRepeat)
    return kSectionNotFound;
  const LayoutState& state = layout_state();
  if (state.records != kNoBlock) return read_from_memory(operation, section, record);
  if (state.layout_handle > 0) return read_from_file(operation, section, record);
  return kSectionNotFound;
}

}  // namespace report
