// What the units of the print layout share among themselves: turning a stored record
// into its memory form, the bisection over the layout file, the file-mode index of
// print variables, and the address behind an item's value reference.
#pragma once

#include <cstdint>

namespace report {

// Forgets where the sections of the loaded records lie (with the layout: at every load
// and release).
void forget_section_places();
// The memory form of a stored record (value reference 0).
void rearrange_record(const uint8_t* stored, uint8_t* item);
// The variable number under which a field item shares its slot (numbers above 255
// count as 255).
int16_t slot_variable(int16_t variable);

// Bisection over records `low` to `high` of the open layout file: the number of the
// first record whose first five bytes are not below `key`, left in `stored`; 0 when
// there is none, or minus the status of a failed read (not reported here).
int32_t first_record_not_below(int16_t handle, int32_t low, int32_t high, const uint8_t* key,
                               uint8_t* stored);

// The file-mode index: one 12-byte entry per print variable of a section.
namespace index_entry {
constexpr int kSection = 0;
constexpr int kVariable = 2;  // 16-bit big-endian, as slot_variable gives it
constexpr int kValue = 4;     // 32-bit big-endian reference
}  // namespace index_entry
// The entry of (section, variable), nullptr when the index has none.
uint8_t* find_index_entry(uint8_t section, int16_t variable);

// The address behind an item's value reference: a bound program variable (the
// references the screen forms use too), or the arena offset of a variable slot.
void* address_of_reference(uint32_t reference);

}  // namespace report
