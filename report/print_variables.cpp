// Print variables (see print_layout.h): binding a program variable to the field items
// of a section that share its slot (in memory mode in the loaded records, in file mode
// in the index), and the address a field item reads its value from. Bound addresses
// are kept under the references of the screen forms' table.
#include <cstring>

#include "dialogs/messages.h"
#include "runtime/big_endian.h"
#include "forms/screen_formats.h"
#include "report/layout_internal.h"
#include "report/print_layout.h"

namespace report {
namespace {

uint8_t* loaded_item(int32_t index) {
  return runtime::arena_data(layout_state().records) + static_cast<size_t>(index) * layout_item::kSize;
}

bool is_print_variable(const uint8_t* item, int16_t variable) {
  return item[layout_item::kKind] == layout_kind::kField &&
         item[layout_item::kVariableMark] == kVariableMark &&
         slot_variable(runtime::get_be16(item + layout_item::kFieldNumber)) == variable;
}

// Memory mode: the section's field items of the variable get `reference`, or give
// theirs. 0, 42 or 46 (after that message at location 79).
int16_t bind_in_memory(uint8_t section, int16_t variable, uint32_t* reference, bool set) {
  const LayoutState& state = layout_state();
  int32_t header = -1;
  for (int32_t i = 0; i < state.record_count && header < 0; ++i) {
    const uint8_t* item = loaded_item(i);
    if (item[layout_item::kSection] == section && item[layout_item::kKind] == layout_kind::kHeader)
      header = i;
  }
  if (header < 0) return dialogs::show_message(kBindLocation, kFormWithoutItems);
  bool found = false;
  for (int32_t i = header + 1; i < state.record_count; ++i) {
    uint8_t* item = loaded_item(i);
    if (item[layout_item::kSection] != section) break;
    if (!is_print_variable(item, variable)) continue;
    if (!set) {
      *reference = static_cast<uint32_t>(runtime::get_be32(item + layout_item::kValue));
      return 0;
    }
    runtime::put_be32(item + layout_item::kValue, static_cast<int32_t>(*reference));
    found = true;
  }
  return found ? 0 : dialogs::show_message(kBindLocation, kItemMissing);
}

int16_t bind_or_look_up(uint8_t section, int16_t variable, uint32_t* reference, bool set) {
  const LayoutState& state = layout_state();
  variable = slot_variable(variable);
  if (state.records != kNoBlock) return bind_in_memory(section, variable, reference, set);
  if (state.layout_handle > 0) {
    uint8_t* entry = find_index_entry(section, variable);
    if (entry == nullptr) return kNotInIndex;
    if (set) {
      runtime::put_be32(entry + index_entry::kValue, static_cast<int32_t>(*reference));
    } else {
      *reference = static_cast<uint32_t>(runtime::get_be32(entry + index_entry::kValue));
    }
    return 0;
  }
  return dialogs::show_message(kBindLocation, kFormWithoutItems);
}

}  // namespace

void* address_of_reference(uint32_t reference) {
  if (reference == 0) return nullptr;
  if (void* bound = forms::bound_address(reference)) return bound;
  // Slot references are arena offsets, which never reach the bound references' top bit.
  return reference < runtime::kArenaSize ? runtime::arena_data(reference) : nullptr;
}

void install_print_variable_binding() {
  forms::set_print_variable_binding(bind_print_variable, print_variable_address);
}

uint8_t* find_index_entry(uint8_t section, int16_t variable) {
  const LayoutState& state = layout_state();
  if (state.variable_index == kNoBlock || state.variable_index == runtime::kNullFar) return nullptr;
  uint8_t* index = runtime::arena_data(state.variable_index);
  const uint32_t capacity = index_block_size(state.variable_count) / kIndexEntrySize;
  for (uint32_t i = 0; i < capacity; ++i) {
    uint8_t* entry = index + i * kIndexEntrySize;
    if (entry[index_entry::kSection] == kTerminatorByte &&
        entry[index_entry::kSection + 1] == kTerminatorByte)
      break;
    if (entry[index_entry::kSection] == section &&
        runtime::get_be16(entry + index_entry::kVariable) == variable) {
      return entry;
    }
  }
  return nullptr;
}

int16_t bind_print_variable(uint8_t section, int16_t variable, void* address) {
  uint32_t reference = forms::bound_address_reference(address);
  if (reference == 0 && address != nullptr) return dialogs::show_message(kBindLocation, kItemMissing);
  return bind_or_look_up(section, variable, &reference, true);
}

int16_t print_variable_address(uint8_t section, int16_t variable, void** address_out) {
  uint32_t reference = 0;
  *address_out = nullptr;
  const int16_t status = bind_or_look_up(section, variable, &reference, false);
  if (status == 0) *address_out = address_of_reference(reference);
  return status;
}

void* layout_value_address(const uint8_t* item) {
  return address_of_reference(static_cast<uint32_t>(runtime::get_be32(item + layout_item::kValue)));
}

}  // namespace report
