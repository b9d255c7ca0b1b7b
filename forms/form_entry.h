// Form entry: the value of a field item (a bound program variable or a field of an
// open data file's record buffer), its display by data type and edit code, the checks
// of the form's value-check items, and the entry of a form field by field with the
// field editor, the look-up list, help, the ";n" and "@n" jumps and repeated
// occurrences. The item layout is in screen_formats.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/message_location.h"
#include "runtime/status.h"
#include "values/print_value.h"
#include "values/typed_value.h"
#include "values/value_types.h"

namespace forms {

// A field's value in the program's form: 'D', 'F' a double; 'I', 'L', 'Y' and the day
// number of 'J' an integer; 'T', 'C' the text. A variable field's variable holds 'D',
// 'F' and 'J' as 8-byte doubles, 'I' in 16 bits, 'L' in 32, 'Y' in one byte and 'T',
// 'C' as a zero-terminated text of the field's width.
using ItemValue = values::ProgramValue;

// Message locations and statuses of form entry.
constexpr runtime::MessageLocation kFormEntryLocation{76};
using runtime::status::kBack;
using runtime::status::kBadHandle;     // a data field whose file is not open
using runtime::status::kInvalidEntry;  // a typed value refused
using runtime::status::kItemMissing;   // a variable field with nothing bound

// Field positions of enter_form besides 0 (the first field) and n > 0 (n fields on).
constexpr int16_t kFromLastField = -2;  // in: start at the last field; out: left backwards
constexpr int16_t kJumpAlone = -1;      // out: ";" or "@" alone was typed

// Whether `text` may be stored in `field` (values::typed_value_accepted), reporting a
// refusal: 0, or kInvalidEntry (62) after message 62 at location 76 with the text.
int16_t check_typed_value(char* text, size_t capacity, const values::TypedField& field);

// Fetches the field's current value: 0, 46 for a variable field with nothing bound, 12
// for a data field whose file is not open, or get_field's status.
int16_t fetch_item_value(const uint8_t* item, ItemValue& value);
// Stores a checked and converted value (the text for text fields): 0, 46, 12, or
// set_field's status. A variable's text is cut to what its variable holds.
int16_t store_item_value(const uint8_t* item, const char* text, const values::TypedValue& value);

// The field's text by data type and edit code into `out`. `selector` is the column
// offset of show_field: -1 and above for the screen; -2 the print pattern of "X"s;
// below -2 the print forms (style 'D' or 'F' one position narrower; below -6 the sign
// inverted; -4 "CR", -5 parentheses, -6 no sign for a negative amount).
void format_item_value(const uint8_t* item, const ItemValue& value, int16_t selector, char* out,
                       size_t capacity);

// Formats the field's current value and shows it at its row and column shifted by the
// offsets; a negative column offset only formats into the shared text. 0, or the
// status of the failed fetch (the shared text is then empty).
int16_t show_field(const uint8_t* item, int16_t row_offset, int16_t column_offset);
// The shared text of the last show_field.
const char* shown_field_text();
// The field editor's attribute flags of the item's display attribute: 'H' 65, 'L' 64,
// 'l' 0, anything else 1 (bit 6 makes the field upper-case).
uint8_t field_attribute_flags(const uint8_t* item);

// Tests `text` (`capacity` bytes) against the field's value-check item, if the field
// asks for one: 0 when it passes (an index check replaces the text by the key found),
// 62 after message 62 at location 76 when it is refused, or another status (file not
// open, index damaged, ...) without a message.
int16_t value_check(const uint8_t* item, char* text, size_t capacity);

// Enters the form from occurrence `first_occurrence` through its last occurrence,
// field by field, starting at `field_position` (0 the first field, -2 the last, n > 0
// n fields on). 0 when complete (field position 0, or -1 after ";" or "@" alone), 45
// after leaving backwards from the first field of the first occurrence (field position
// -2), or the status of a failed check, after that message at location 76.
int16_t enter_form(uint8_t form, int16_t first_occurrence, int16_t& field_position);
// The same for one occurrence only (a line entered at a screen row of its own).
int16_t enter_form_occurrence(uint8_t form, int16_t occurrence, int16_t& field_position);

}  // namespace forms
