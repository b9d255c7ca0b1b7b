// Loading the running program's screen-format items and the form set they make (see
// screen_formats.h): the directory record or the search by key for the program's
// header record, one read of all its items, their rearrangement into the memory
// layout with the variable slots handed out, and the form set's look-ups.
#include "forms/screen_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/messages.h"
#include "runtime/big_endian.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/record_file.h"
#include "storage/sorted_find.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"

namespace forms {

namespace {

namespace layout = screen_format_file;

struct FormSet {
  runtime::FarPtr items = runtime::kNullFar;
  int item_count = 0;
  runtime::FarPtr variables = runtime::kNullFar;
  int slot_count = 0;
};
FormSet form_set;

constexpr uint8_t kFreeByte = 0xFF;
constexpr int kFreeMarkSize = 6;

bool is_free_record(const uint8_t* record) {
  return std::all_of(record, record + kFreeMarkSize, [](uint8_t byte) { return byte == kFreeByte; });
}

bool is_program_header(const uint8_t* record, uint8_t program_number) {
  return record[0] == program_number && record[1] == 0 && record[2] == 0;
}

// The program's header record through its directory record: a directory record that
// is free, unreadable, or names anything but this program's header within the items
// gives 0.
int32_t header_from_directory(const files::FileHeader& header, uint8_t program_number, uint8_t* record,
                              int16_t handle) {
  // Counted in 64 bits: a highest record near the largest number (a damaged header)
  // leaves no directory after it, rather than one at a wrapped, negative number.
  const int64_t directory =
      int64_t{header.highest} + 1 + program_number / layout::kProgramsPerDirectoryRecord;
  if (directory < 1 || directory > INT32_MAX) return 0;
  if (files::fs_read(record, static_cast<int32_t>(directory), layout::kRecordSize, handle) != 0 ||
      is_free_record(record)) {
    return 0;
  }
  const int32_t header_record = runtime::get_be32(
      record + layout::kDirectoryEntrySize * (program_number % layout::kProgramsPerDirectoryRecord));
  if (header_record < 1 || header_record > header.highest) return 0;
  if (files::fs_read(record, header_record, layout::kRecordSize, handle) != 0) return 0;
  return is_program_header(record, program_number) ? header_record : 0;
}

// An arena block of `size` bytes; running short is the fatal out-of-memory stop.
runtime::FarPtr allocate(uint32_t size) {
  const runtime::FarPtr block =
      size <= UINT16_MAX ? runtime::arena_alloc(static_cast<uint16_t>(size)) : runtime::kNullFar;
  if (block == runtime::kNullFar) {
    runtime::out_of_memory(kScreenFormatLocation,
                           static_cast<uint16_t>(std::min<uint32_t>(size, UINT16_MAX)));
  }
  return block;
}

// The disk record becomes the memory item: form, kind, row and column move to the
// front, the pointer is cleared, and a variable field takes the next variable slot.
void rearrange(uint8_t* item, int& next_slot) {
  std::memmove(item, item + layout::kStoredFormKindRowColumn, 4);
  std::memset(item + form_item::kValue, 0, 4);
  if (item[form_item::kKind] != item_kind::kField || item[form_item::kVariableMark] != 'V') return;
  if (next_slot >= form_set.slot_count) return;  // more variable fields than slots: left unbound
  runtime::put_be32(
      item + form_item::kValue,
      static_cast<int32_t>(form_set.variables + static_cast<uint32_t>(kVariableSlotSize * next_slot)));
  ++next_slot;
}

// Whether a reference is the arena offset of one of the variable slots.
bool is_variable_slot(uint32_t reference) {
  if (form_set.variables == runtime::kNullFar || reference < form_set.variables) return false;
  const uint32_t offset = reference - form_set.variables;
  return offset % kVariableSlotSize == 0 &&
         offset < static_cast<uint32_t>(kVariableSlotSize * form_set.slot_count);
}

int16_t close_with(int16_t status, int16_t handle) {
  files::fs_close(handle);
  return status;
}

}  // namespace

int16_t load_screen_formats() {
  const runtime::ProgramContext& context = runtime::program_context();
  const uint8_t program_number = context.program_number;
  form_set = FormSet{};
  std::string path = files::screen_format_file_name(context.module_code);
  int16_t handle = -1;
  int16_t status = files::fs_open(path.data(), 0, &handle);
  if (status != 0) {
    dialogs::show_message(kScreenFormatLocation, status,
                          files::screen_format_short_name(context.module_code).c_str());
    return status;
  }
  files::FileHeader header;
  status = storage::header_read(header, handle, files::name_as_on_disk(path.c_str()).c_str());
  if (status != 0) return close_with(status, handle);

  uint8_t record[layout::kRecordSize];
  int32_t header_record = header_from_directory(header, program_number, record, handle);
  if (header_record == 0) {
    const uint8_t key[layout::kKeySize] = {program_number, 0, 0};
    header_record =
        storage::sorted_find(1, header.highest, key, layout::kKeySize, record, layout::kRecordSize, 0, handle,
                             kScreenFormatLocation, kFormNotFound);
    if (header_record == 0) return close_with(kFormNotFound, handle);
    if (header_record < 0) return close_with(static_cast<int16_t>(-header_record), handle);
  }
  // The items lie between the header record and the highest record in use.
  const int32_t items_in_file = header.highest - header_record + 1;
  const int32_t item_count =
      std::clamp<int32_t>(runtime::get_be16(record + layout::kItemCount) & 0xFFFF, 1, items_in_file);
  const uint32_t variable_count = static_cast<uint16_t>(runtime::get_be16(record + layout::kVariableCount));

  form_set.slot_count = static_cast<int>(variable_count) + 2;
  form_set.variables = allocate(variable_count * kVariableSlotSize + 2 * kVariableSlotSize);
  std::memset(runtime::arena_data(form_set.variables), 0,
              static_cast<size_t>(form_set.slot_count) * kVariableSlotSize);
  const uint32_t item_bytes = static_cast<uint32_t>(item_count) * form_item::kSize;
  form_set.items = allocate(item_bytes + 2 * form_item::kSize);
  uint8_t* items = runtime::arena_data(form_set.items);

  status = files::fs_seek(handle, header_record * static_cast<int32_t>(layout::kRecordSize));
  if (status == 0) status = files::fs_read(items, -1, static_cast<uint16_t>(item_bytes), handle);
  if (status != 0) {
    form_set = FormSet{};
    dialogs::show_message(kScreenFormatLocation, status,
                          files::screen_format_short_name(context.module_code).c_str());
    return close_with(status, handle);
  }
  int next_slot = 0;
  for (int32_t i = 0; i < item_count; ++i)
    rearrange(items + form_item::kSize * static_cast<size_t>(i), next_slot);
  std::memset(items + item_bytes, kFreeByte, form_item::kSize);
  form_set.item_count = item_count;
  return close_with(0, handle);
}

int form_item_count() {
  return form_set.item_count;
}

uint8_t* form_item_at(int index) {
  if (index < 0 || index >= form_set.item_count) return nullptr;
  return runtime::arena_data(form_set.items) + form_item::kSize * static_cast<size_t>(index);
}

int first_form_item(uint8_t form) {
  for (int i = 0; i < form_set.item_count; ++i) {
    if (form_item_at(i)[form_item::kForm] == form) return i;
  }
  return -1;
}

const uint8_t* companion_item(const uint8_t* item, uint8_t kind) {
  for (int i = 0; i < form_set.item_count; ++i) {
    const uint8_t* other = form_item_at(i);
    if (other[form_item::kKind] == kind && other[form_item::kForm] == item[form_item::kForm] &&
        other[form_item::kRow] == item[form_item::kRow] &&
        other[form_item::kColumn] == item[form_item::kColumn]) {
      return other;
    }
  }
  return nullptr;
}

void* item_value_address(const uint8_t* item, size_t* capacity_out) {
  const auto reference = static_cast<uint32_t>(runtime::get_be32(item + form_item::kValue));
  void* address = bound_address(reference);
  // A bound variable holds the field's text and a terminator, or its number in the
  // program's form (8 bytes for 'D', 'F' and 'J' even in a narrow field).
  size_t capacity = static_cast<size_t>(item[form_item::kWidth]) + 1;
  switch (item[form_item::kDataType]) {
    case 'D':
    case 'F':
    case 'J':
      capacity = std::max<size_t>(capacity, sizeof(double));
      break;
    case 'L':
      capacity = std::max<size_t>(capacity, sizeof(int32_t));
      break;
    case 'I':
      capacity = std::max<size_t>(capacity, sizeof(int16_t));
      break;
    default:
      break;
  }
  if (address == nullptr && is_variable_slot(reference)) {
    address = runtime::arena_data(reference);
    capacity = kVariableSlotSize;
  }
  if (capacity_out != nullptr) *capacity_out = address != nullptr ? capacity : 0;
  return address;
}

int16_t repeat_count(uint8_t form) {
  for (int i = first_form_item(form); i >= 0 && i < form_set.item_count; ++i) {
    const uint8_t* item = form_item_at(i);
    if (item[form_item::kForm] != form) break;
    if (item[form_item::kKind] == item_kind::kRepeatPositions) return item[form_item::kRepeatCount];
  }
  return 0;
}

int16_t repeat_offsets(uint8_t form, int16_t occurrence, int16_t* row_offset, int16_t* column_offset,
                       int* first_field_out) {
  *row_offset = 0;
  *column_offset = 0;
  const int first = first_form_item(form);
  if (first < 0) {
    dialogs::show_message(kFormItemLocation, kFormWithoutItems);
    return kFormWithoutItems;
  }
  int first_field = -1;
  int positions = -1;  // the first repeat positions item
  for (int i = first; i < form_set.item_count && form_item_at(i)[form_item::kForm] == form; ++i) {
    const uint8_t kind = form_item_at(i)[form_item::kKind];
    if (kind == item_kind::kField && first_field < 0) first_field = i;
    if (kind == item_kind::kRepeatPositions && positions < 0) positions = i;
  }
  if (first_field_out != nullptr) *first_field_out = first_field;
  if (occurrence == 0) return 0;
  // Occurrence n lies in the ((n - 1) / 12)-th repeat item from the first one.
  const uint8_t* item = positions >= 0 ? form_item_at(positions) : nullptr;
  if (item == nullptr || first_field < 0 || occurrence < 0 || occurrence > item[form_item::kRepeatCount]) {
    dialogs::show_message(kFormItemLocation, kItemMissing);
    return kItemMissing;
  }
  const int continuation = (occurrence - 1) / form_item::kPositionsPerItem;
  const uint8_t* holder = form_item_at(positions + continuation);
  if (holder == nullptr || holder[form_item::kForm] != form ||
      holder[form_item::kKind] != item_kind::kRepeatPositions) {
    dialogs::show_message(kFormItemLocation, kItemMissing);
    return kItemMissing;
  }
  const size_t pair =
      form_item::kRepeatPositions + 2 * static_cast<size_t>((occurrence - 1) % form_item::kPositionsPerItem);
  const uint8_t* field = form_item_at(first_field);
  *row_offset = static_cast<int16_t>(holder[pair] - field[form_item::kRow]);
  *column_offset = static_cast<int16_t>(holder[pair + 1] - field[form_item::kColumn]);
  return 0;
}

void apply_decimals_table(const uint8_t* table, size_t entries) {
  for (int i = 0; i < form_set.item_count; ++i) {
    uint8_t* item = form_item_at(i);
    const uint8_t k = item[form_item::kDecimalsIndex];
    if (item[form_item::kKind] == item_kind::kField && k != 0 && k <= entries)
      item[form_item::kDecimals] = table[k - 1];
  }
}

}  // namespace forms
