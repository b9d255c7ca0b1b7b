// Loading and releasing a report's print layout (see print_layout.h): the report
// header found by bisection, the variable slots, the records read in one transfer and
// rearranged in memory with their slots handed out, or, when they do not fit, the file
// kept open with an index of the print variables.
#include <algorithm>
#include <cstring>

#include "dialogs/messages.h"
#include "runtime/big_endian.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/record_file.h"
#include "report/layout_internal.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"

namespace report {
namespace {

LayoutState state;
ReportChoice choice;

bool block_set(runtime::FarPtr block) {
  return block != kNoBlock && block != runtime::kNullFar;
}

// A block of the arena, zero-filled; out of memory is fatal when `required`.
runtime::FarPtr allocate(uint32_t size, bool required) {
  runtime::FarPtr block =
      size <= UINT16_MAX ? runtime::arena_alloc(static_cast<uint16_t>(size)) : runtime::kNullFar;
  if (block == runtime::kNullFar) {
    if (required)
      runtime::out_of_memory(kLayoutLoadLocation,
                             static_cast<uint16_t>(std::min<uint32_t>(size, UINT16_MAX)));
    return runtime::kNullFar;
  }
  std::memset(runtime::arena_data(block), 0, size);
  return block;
}

// The reference of slot `slot` of the variable slots.
uint32_t slot_reference(uint16_t slot) {
  return state.variable_slots + static_cast<uint32_t>(slot) * kVariableSlotSize;
}

bool is_variable_field(const uint8_t* item) {
  return item[layout_item::kKind] == layout_kind::kField && item[layout_item::kVariableMark] == kVariableMark;
}

// Memory mode: within a section, the first field item of a variable gets the next free
// slot and later items of the same variable share it. Items beyond the slots the
// header counts get none.
void hand_out_slots(uint8_t* records, uint16_t count) {
  uint16_t next_slot = 0;
  uint16_t section_start = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t* item = records + static_cast<size_t>(i) * layout_item::kSize;
    if (i == 0 ||
        item[layout_item::kSection] != records[(i - 1) * layout_item::kSize + layout_item::kSection]) {
      section_start = i;
    }
    if (!is_variable_field(item)) continue;
    const int16_t variable = slot_variable(runtime::get_be16(item + layout_item::kFieldNumber));
    uint32_t reference = 0;
    for (uint16_t j = section_start; j < i && reference == 0; ++j) {
      const uint8_t* earlier = records + static_cast<size_t>(j) * layout_item::kSize;
      if (is_variable_field(earlier) &&
          slot_variable(runtime::get_be16(earlier + layout_item::kFieldNumber)) == variable) {
        reference = static_cast<uint32_t>(runtime::get_be32(earlier + layout_item::kValue));
      }
    }
    if (reference == 0 && next_slot < state.variable_count) reference = slot_reference(next_slot++);
    runtime::put_be32(item + layout_item::kValue, static_cast<int32_t>(reference));
  }
}

// File mode: one index entry per (section, variable), each with its own slot, read
// from the report's records in order. A read failure ends the index where it stands.
void build_variable_index(int16_t handle) {
  uint8_t* index = runtime::arena_data(state.variable_index);
  const uint32_t capacity = index_block_size(state.variable_count) / kIndexEntrySize;
  uint32_t entries = 0;
  uint16_t next_slot = 0;
  uint8_t stored[layout_file::kRecordSize];
  uint8_t item[layout_item::kSize];
  // An entry of FFh bytes ends the index.
  std::memset(index, kTerminatorByte, kIndexEntrySize);
  for (uint16_t i = 1; i < state.record_count; ++i) {
    if (files::fs_read(stored, state.header_record + i, layout_file::kRecordSize, handle) != 0) break;
    rearrange_record(stored, item);
    if (!is_variable_field(item)) continue;
    const int16_t variable = slot_variable(runtime::get_be16(item + layout_item::kFieldNumber));
    if (find_index_entry(item[layout_item::kSection], variable) != nullptr) continue;
    if (entries + 1 >= capacity || next_slot >= state.variable_count) break;
    uint8_t* entry = index + entries * kIndexEntrySize;
    entry[index_entry::kSection] = item[layout_item::kSection];
    runtime::put_be16(entry + index_entry::kVariable, variable);
    runtime::put_be32(entry + index_entry::kValue, static_cast<int32_t>(slot_reference(next_slot++)));
    ++entries;
    std::memset(index + entries * kIndexEntrySize, kTerminatorByte, kIndexEntrySize);
  }
}

int16_t load_failure(int16_t handle, int16_t status, const std::string& name) {
  if (block_set(state.variable_slots)) runtime::arena_free(state.variable_slots);
  files::fs_close(handle);
  forget_print_layout();
  return dialogs::show_message(kLayoutLoadLocation, status, name.c_str());
}

}  // namespace

LayoutState& layout_state() {
  return state;
}
ReportChoice& report_choice() {
  return choice;
}

bool no_layout() {
  return state.layout_handle == -1 && state.records == kNoBlock && state.variable_slots == kNoBlock;
}

void forget_print_layout() {
  state = LayoutState{};
  forget_section_places();
}

int16_t open_print_layout() {
  // A layout still held is given back first, so that loading report after report does
  // not use up the arena or leave the file open.
  release_print_layout();
  install_print_variable_binding();
  const runtime::ProgramContext& context = runtime::program_context();
  int16_t handle = -1;
  std::string name;
  int16_t status = files::open_print_layouts(kLayoutLoadLocation, context.module_code, context.company_code,
                                             &handle, &name);
  if (status != 0) return status;
  files::FileHeader header;
  status = storage::header_read(header, handle, name.c_str());
  if (status != 0) {
    files::fs_close(handle);
    return status;
  }
  if (choice.report_number == 0) {
    files::fs_close(handle);
    return dialogs::show_message(kLayoutLoadLocation, kNoReportHeader);
  }

  const uint8_t key[layout_file::kKeySize] = {choice.program_number, choice.report_number, 0, 0, 0};
  uint8_t stored[layout_file::kRecordSize];
  const int32_t found = first_record_not_below(handle, 1, header.highest, key, stored);
  if (found < 0) return load_failure(handle, static_cast<int16_t>(-found), name);
  // The record found must be this report's header, not the next report's.
  if (found == 0 || std::memcmp(stored, key, layout_file::kKeySize) != 0) {
    files::fs_close(handle);
    return dialogs::show_message(kLayoutLoadLocation, kNoReportHeader);
  }
  state.page_length = stored[layout_item::kPageLength];
  state.line_width = stored[layout_item::kLineWidth];
  state.bottom_reserve = stored[layout_item::kBottomReserve];
  state.header_record = found;
  // The report cannot have more records than the file holds from its header on, nor
  // more print variables than records.
  const auto in_file = static_cast<uint32_t>(std::max<int32_t>(header.highest - found + 1, 1));
  const uint16_t counted = static_cast<uint16_t>(runtime::get_be16(stored + layout_item::kRecordCount));
  state.record_count = static_cast<uint16_t>(std::clamp<uint32_t>(counted, 1, in_file));
  const uint16_t variables = static_cast<uint16_t>(runtime::get_be16(stored + layout_item::kVariableCount));
  state.variable_count = std::min(variables, state.record_count);

  state.variable_slots = allocate(slot_block_size(state.variable_count), true);
  const runtime::FarPtr records = allocate(record_block_size(state.record_count), false);
  if (records == runtime::kNullFar) {
    state.variable_index = allocate(index_block_size(state.variable_count), true);
    state.layout_handle = handle;
    build_variable_index(handle);
    return 0;
  }

  const uint32_t bytes = static_cast<uint32_t>(state.record_count) * layout_file::kRecordSize;
  uint8_t* memory = runtime::arena_data(records);
  status = files::fs_seek(handle, found * layout_file::kRecordSize);
  if (status == 0) status = files::fs_read(memory, -1, static_cast<uint16_t>(bytes), handle);
  if (status != 0) {
    runtime::arena_free(records);
    return load_failure(handle, status, name);
  }
  files::fs_close(handle);
  state.records = records;
  for (uint16_t i = 0; i < state.record_count; ++i) {
    uint8_t* item = memory + static_cast<size_t>(i) * layout_item::kSize;
    std::memcpy(stored, item, layout_file::kRecordSize);
    rearrange_record(stored, item);
  }
  hand_out_slots(memory, state.record_count);
  std::memset(memory + bytes, kTerminatorByte, layout_item::kSize);
  return 0;
}

int16_t release_print_layout() {
  if (block_set(state.records)) runtime::arena_free(state.records);
  if (block_set(state.variable_slots)) runtime::arena_free(state.variable_slots);
  if (block_set(state.variable_index)) runtime::arena_free(state.variable_index);
  if (state.layout_handle > 0) files::fs_close(state.layout_handle);
  forget_print_layout();
  return 0;
}

}  // namespace report
