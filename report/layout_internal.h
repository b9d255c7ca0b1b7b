// What the units of the print layout share among themselves: turning a stored record
// into its memory form, the bisection over the layout file, the file-mode index of
// print variables, and the references under which bound program variables are kept
// in an item's value bytes.
#pragma once

#include <cstdint>

namespace report {

// The memory form of a stored record (value reference 0).
void rearrange_record(const uint8_t* stored, uint8_t* item);
// The variable number under which a field item shares its slot (numbers above 255
// count as 255).
int16_t slot_variable(int16_t variable);

// Bisection over records `low` to `high` of the open layout file: the number of the
// first record whose first five bytes are not below `key`, left in `stored`; 0 when
// there is none, or minus the status of a failed read (not reported here).
int32_t first_record_not_below(int16_t handle, int32_t low, int32_t high, const uint8_t* key, uint8_t* stored);

// The file-mode index: one 12-byte entry per print variable of a section.
namespace index_entry {
constexpr int kSection = 0;
constexpr int kVariable = 2;   // 16-bit big-endian, as slot_variable gives it
constexpr int kValue = 4;      // 32-bit big-endian reference
}  // namespace index_entry
// The entry of (section, variable), nullptr when the index has none.
uint8_t* find_index_entry(uint8_t section, int16_t variable);

// The 32-bit reference of a program variable's address (top bit set; arena offsets
// never have it), 0 when no more addresses can be kept; and back.
uint32_t bound_reference(void* address);
void* address_of_reference(uint32_t reference);
// Forgets the bound addresses (each load starts afresh).
void clear_bound_references();

}  // namespace report
