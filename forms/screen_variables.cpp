// Program variables bound to form items (see screen_formats.h): the table of bound
// addresses behind the 32-bit references that items hold, and bind_variable /
// variable_address for the screen forms, passing the print variables on to the page
// writer's own binding.
#include <vector>

#include "dialogs/messages.h"
#include "runtime/big_endian.h"
#include "forms/screen_formats.h"

namespace forms {

namespace {

// References of bound addresses have the top bit set; arena offsets never do.
constexpr uint32_t kBoundReference = 0x80000000u;
// Programs bind a few dozen variables; the table keeps each address once.
constexpr size_t kMostBoundAddresses = 4096;
std::vector<void*> bound_addresses;

PrintVariableBinding print_binding = nullptr;
PrintVariableLookup print_lookup = nullptr;

// The form's variable field with this number, nullptr when the form has none (after
// message 42 or 46 at location 79).
uint8_t* find_variable_field(uint8_t form, int16_t variable) {
  const int first = first_form_item(form);
  if (first < 0) {
    dialogs::show_message(kFormItemLocation, kFormWithoutItems);
    return nullptr;
  }
  for (int i = first; i < form_item_count(); ++i) {
    uint8_t* item = form_item_at(i);
    if (item[form_item::kForm] != form) break;
    if (item[form_item::kKind] == item_kind::kField && item[form_item::kVariableMark] == 'V' &&
        runtime::get_be16(item + form_item::kFieldNumber) == variable) {
      return item;
    }
  }
  dialogs::show_message(kFormItemLocation, kItemMissing);
  return nullptr;
}

int16_t missing_status(uint8_t form) {
  return first_form_item(form) < 0 ? kFormWithoutItems : kItemMissing;
}

// A kind of variables this unit does not hold (or print variables without a layout).
int16_t no_such_items() {
  dialogs::show_message(kFormItemLocation, kFormWithoutItems);
  return kFormWithoutItems;
}

}  // namespace

uint32_t bound_address_reference(void* address) {
  if (address == nullptr) return 0;
  for (size_t i = 0; i < bound_addresses.size(); ++i) {
    if (bound_addresses[i] == address) return kBoundReference | static_cast<uint32_t>(i);
  }
  if (bound_addresses.size() == kMostBoundAddresses) return 0;
  bound_addresses.push_back(address);
  return kBoundReference | static_cast<uint32_t>(bound_addresses.size() - 1);
}

void* bound_address(uint32_t reference) {
  if ((reference & kBoundReference) == 0) return nullptr;
  const size_t index = reference & ~kBoundReference;
  return index < bound_addresses.size() ? bound_addresses[index] : nullptr;
}

void set_print_variable_binding(PrintVariableBinding bind, PrintVariableLookup lookup) {
  print_binding = bind;
  print_lookup = lookup;
}

int16_t bind_variable(char kind, uint8_t form, int16_t variable, void* address) {
  if (kind == 'R' && print_binding != nullptr) return print_binding(form, variable, address);
  if (kind != 'S') return no_such_items();
  uint8_t* item = find_variable_field(form, variable);
  if (item == nullptr) return missing_status(form);
  const uint32_t reference = bound_address_reference(address);
  if (reference == 0 && address != nullptr) {
    dialogs::show_message(kFormItemLocation, kItemMissing);
    return kItemMissing;
  }
  runtime::put_be32(item + form_item::kValue, static_cast<int32_t>(reference));
  return 0;
}

int16_t variable_address(char kind, uint8_t form, int16_t variable, void** address_out) {
  if (kind == 'R' && print_lookup != nullptr) return print_lookup(form, variable, address_out);
  *address_out = nullptr;
  if (kind != 'S') return no_such_items();
  const uint8_t* item = find_variable_field(form, variable);
  if (item == nullptr) return missing_status(form);
  *address_out = item_value_address(item);
  return 0;
}

}  // namespace forms
