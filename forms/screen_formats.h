// Screen formats: the layout of the module's screen format file "%4sSCFM.DAT" and of
// the form items as a program holds them in memory, loading the running program's
// items (the form set, followed by an end marker, and the variable area whose 8-byte
// slots the variable fields start with), finding a form's items, binding program
// variables to variable fields, the offsets of a form's repeated occurrences and the
// decimals table. Owns the form set of the running program.
//
// A record of the file (by item kind where the bytes differ):
//
//   Offset  Size  Field
//   0       1     program number
//   1       1     zero
//   2       1     form number (0 in a program's header record)
//   3       1     item kind: 0 header, 1 text, 2 line, 3 field, 4 check, 5 repeat, 6 look-up
//   4       1     row
//   5       1     column
//   8       2     program header: items of the program, header included
//   10      2     program header: variable fields of the program
//   13      2     kind 0: the form area's bottom row and right column
//   8       1     kinds 1, 2: 'H' or 'h' highlighted
//   10      26    kind 1: text, at most 25 characters ("|" and "~" the station's lines)
//   9       3     kind 2: step (above 128 a counter), end row, end column
//   12      22    kind 2: line character or text, or the counter's first number
//   34      1     kind 2: counter width
//   8       2     kind 3: variable number ('V') or data field number
//   10      5     kind 3: module code of the data file
//   15      2     kind 3: data file number, record type
//   17      1     kind 3: 'V' a program variable
//   18      5     kind 3: width, data type, decimals, rounding, display
//   23      4     kind 3: entry class, edit code, justification, 'Y' must be checked
//   32      1     kind 3: entry of the decimals table, 0 none
//   8       26    kind 4: the values or bounds of the check
//   34      1     kind 4: check kind
//   8       25    kind 5: further occurrences, then 12 (row, column) pairs
//   8       12    kind 6: code and description fields, module code, data and index file, justification
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/message_location.h"
#include "runtime/status.h"

namespace forms {

// A form item as held in memory (36 bytes).
namespace form_item {
constexpr size_t kSize = 36;
constexpr size_t kForm = 0;  // FFh in the end marker
constexpr size_t kKind = 1;
constexpr size_t kRow = 2;
constexpr size_t kColumn = 3;
constexpr size_t kValue = 4;  // 4 bytes: reference of the value (see item_value_address)
// Form headers (kind 0): the rectangle of the form, from the item's row and column to
// its bottom row and right column.
constexpr size_t kBottomRow = 13;
constexpr size_t kRightColumn = 14;
// Texts and lines (kinds 1 and 2): "H" or "h" draws in flags 1, anything else in 0.
constexpr size_t kHighlight = 8;
// Texts (kind 1): up to 25 characters; "|" stands for the vertical line, "~" for the
// horizontal line.
constexpr size_t kTextItemText = 10;
constexpr size_t kTextItemMax = 25;
// Lines (kind 2): a step up to 128 draws a line one row at a time, above it a counter.
constexpr size_t kLineStep = 9;
constexpr size_t kLineEndRow = 10;
constexpr size_t kLineEndColumn = 11;
constexpr size_t kLineText = 12;  // the character or text, or the counter's start
constexpr size_t kCounterWidth = 34;
// Field items (kind 3).
constexpr size_t kFieldNumber = 8;  // 2, big-endian: variable number ('V') or data field
constexpr size_t kModuleCode = 10;  // 5: module of the data file
constexpr size_t kModuleCodeSize = 5;
constexpr size_t kFileNumber = 15;
constexpr size_t kRecordType = 16;
constexpr size_t kVariableMark = 17;  // 'V': bound to a program variable
constexpr size_t kWidth = 18;
constexpr size_t kDataType = 19;
constexpr size_t kDecimals = 20;  // bit 7: no sign position
constexpr size_t kRounding = 21;
constexpr size_t kAttribute = 22;      // 'H', 'L', 'l', other
constexpr size_t kEntryClass = 23;     // 'I', 'M', 'V': enterable; other: display only
constexpr size_t kEditCode = 24;       // 'Z' suppress zero, 'D' and 'F' amount styles
constexpr size_t kJustification = 25;  // 'L' or 'R'
constexpr size_t kValueCheck = 26;     // 'Y': the value must pass the value-check item
constexpr size_t kDecimalsIndex = 32;  // 1-based entry of the decimals table, 0 none
// Value-check items (kind 4).
constexpr size_t kCheckKind = 34;
constexpr size_t kListCount = 8;  // kind '3' or 'S': count, then values each ended by "|"
constexpr size_t kListValues = 9;
constexpr size_t kCheckModuleCode = 8;   // kinds '1', 'V', 'D', '2': 5 bytes
constexpr size_t kCheckFileNumber = 13;  // index file ('1', 'V') or data file ('D', '2')
constexpr size_t kLowBound = 8;          // other kinds: texts
constexpr size_t kHighBound = 20;
// Repeat positions (kind 5): the number of further occurrences, then (row, column) of
// occurrences 1 to 12; more occurrences continue in the following kind-5 items.
constexpr size_t kRepeatCount = 8;
constexpr size_t kRepeatPositions = 9;
constexpr int kPositionsPerItem = 12;
// Look-up definitions (kind 6), read by the selection list.
constexpr size_t kLookupCodeField = 8;          // 2, big-endian; 0: by record number
constexpr size_t kLookupDescriptionField = 10;  // 2, big-endian
constexpr size_t kLookupModuleCode = 12;        // 5; blank: the field's own module
constexpr size_t kLookupDataFile = 17;
constexpr size_t kLookupIndexFile = 18;      // 0: by record number
constexpr size_t kLookupJustification = 19;  // 'R': the code is right-justified

static_assert(kRepeatPositions + 2 * kPositionsPerItem <= kSize);
static_assert(kDecimalsIndex < kSize && kCheckKind < kSize);
static_assert(kLookupJustification < kSize);
static_assert(kTextItemText + kTextItemMax + 1 <= kSize && kLineText < kCounterWidth &&
              kCounterWidth < kSize);
}  // namespace form_item

// Item kinds.
namespace item_kind {
constexpr uint8_t kFormHeader = 0;
constexpr uint8_t kText = 1;
constexpr uint8_t kLineOrCounter = 2;
constexpr uint8_t kField = 3;
constexpr uint8_t kValueCheck = 4;
constexpr uint8_t kRepeatPositions = 5;
constexpr uint8_t kLookupDefinition = 6;
}  // namespace item_kind

// The screen format file: a record file of 36-byte records sorted by their first three
// bytes (program number, 0, form); each program's items follow its header record
// (key program, 0, 0). Item records hold form, kind, row and column at bytes 2 to 5.
// Behind the highest record in use, record highest + 1 + program / 8 lists the header
// records of eight programs (four bytes each, big-endian, entry program % 8).
namespace screen_format_file {
constexpr uint16_t kRecordSize = 36;
constexpr size_t kProgramNumber = 0;
constexpr size_t kKeySize = 3;
constexpr size_t kItemCount = 8;                // header record: 2, big-endian, header included
constexpr size_t kVariableCount = 10;           // header record: 2, big-endian
constexpr size_t kStoredFormKindRowColumn = 2;  // item records: 4 bytes
constexpr size_t kStoredForm = kStoredFormKindRowColumn + form_item::kForm;
constexpr size_t kStoredKind = kStoredFormKindRowColumn + form_item::kKind;
constexpr size_t kStoredRow = kStoredFormKindRowColumn + form_item::kRow;
constexpr size_t kStoredColumn = kStoredFormKindRowColumn + form_item::kColumn;
constexpr int kProgramsPerDirectoryRecord = 8;
constexpr size_t kDirectoryEntrySize = 4;
static_assert(kRecordSize == form_item::kSize);
}  // namespace screen_format_file

// Message locations and statuses of the screen formats.
constexpr runtime::MessageLocation kScreenFormatLocation{63};
constexpr runtime::MessageLocation kFormItemLocation{79};
using runtime::status::kFormNotFound;
using runtime::status::kFormWithoutItems;
using runtime::status::kItemMissing;
// The bytes of one variable slot.
constexpr int kVariableSlotSize = 8;

// Loads the running program's items (module and program number of the program
// context). 0, or the status of the failed open (after that message at location 63
// with the file's short name) or of the header search (not found: 44).
int16_t load_screen_formats();

// The loaded items, in file order (the end marker not counted).
int form_item_count();
// Item `index` (0 to count - 1), nullptr for any other index.
uint8_t* form_item_at(int index);
// The index of the form's first item, -1 when the form has none.
int first_form_item(uint8_t form);
// The item of `kind` at the same form, row and column as `item` (the value check and
// the look-up definition of a field), nullptr when there is none.
const uint8_t* companion_item(const uint8_t* item, uint8_t kind);

// The value of a field item: a 32-bit reference in the item (offset 4), either the
// arena offset of its variable slot or a bound program variable. The address, nullptr
// while the item has neither; `capacity_out` (when given) is how many bytes may be
// written there: a slot holds 8, a bound variable as many as its field needs.
void* item_value_address(const uint8_t* item, size_t* capacity_out = nullptr);
// The reference under which a program variable's address is kept in an item; the
// page writer's layout items use the same references.
uint32_t bound_address_reference(void* address);
void* bound_address(uint32_t reference);

// Kind 'S': the screen forms; kind 'R': the print variables of the page writer, which
// installs its own binding (see set_print_variable_binding). Sets (or gets) the value
// of the 'V' field of `form` with `variable`. 0; 42 after message 42 at location 79 for
// a form without items; 46 after message 46 at location 79 when the form has no such
// variable field.
int16_t bind_variable(char kind, uint8_t form, int16_t variable, void* address);
int16_t variable_address(char kind, uint8_t form, int16_t variable, void** address_out);
using PrintVariableBinding = int16_t (*)(uint8_t section, int16_t variable, void* address);
using PrintVariableLookup = int16_t (*)(uint8_t section, int16_t variable, void** address_out);
void set_print_variable_binding(PrintVariableBinding bind, PrintVariableLookup lookup);

// The row and column offsets of occurrence `occurrence` of the form (0 is the form as
// it stands), from its repeat positions against its first field item; that item's
// index into `first_field_out` when given. 0, 42 for a form without items, 46 for an
// occurrence beyond the repeat positions (each after that message at location 79).
int16_t repeat_offsets(uint8_t form, int16_t occurrence, int16_t* row_offset, int16_t* column_offset,
                       int* first_field_out = nullptr);
// The number of further occurrences of a form (0 without repeat positions).
int16_t repeat_count(uint8_t form);

// Gives every loaded field item whose decimals-table index k is between 1 and
// `entries` entry k of `table` (counted from 1) as its decimals.
void apply_decimals_table(const uint8_t* table, size_t entries);

}  // namespace forms
