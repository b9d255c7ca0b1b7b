// Print layouts: the layout file "%s%4s%2sPL.DAT" (36-byte records sorted by their
// first five bytes), a report's records as the page writer holds them in memory (or
// reads them from the open file when they do not fit), the layout state with its
// no-layout form, loading and releasing a report's layout, reading a section's
// records, and binding program variables to the layout's print variables. Owns the
// layout state, the loaded records, the variable slots and the file-mode index.
//
// A record of the file (by kind where the bytes differ):
//
//   Offset  Size  Field
//   0       1     program number
//   1       1     report number
//   2       1     section number (0 the report header)
//   3       1     line
//   4       1     kind: 0 header, 1 text, 2 fill, 3 field, 5 repeat
//   5       1     column, counted from 1
//   8       4     report header: records of the report (header included), variables
//   13      2     report header: page length, line width
//   15      16    report header: title, at most 15 characters
//   31      1     report header: lines kept free at the bottom of a page
//   12      2     section header: 'N' or 'R' (repeated), lines
//   10      26    kind 1: text, at most 24 characters printed
//   11      2     kind 2: last column, fill character
//   8       14    kind 3: as a screen form's field item, the print length at 18
//   22      1     kind 3: print style 'Z', 'D' or 'F'
//   8       28    kind 5: repetitions, then one column offset each
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/arena.h"
#include "runtime/message_location.h"
#include "runtime/status.h"

namespace report {

// A layout record as stored in the file.
namespace layout_file {
constexpr uint16_t kRecordSize = 36;
constexpr size_t kProgram = 0;
constexpr size_t kReport = 1;
constexpr size_t kSection = 2;
constexpr size_t kLine = 3;
constexpr size_t kKind = 4;
constexpr size_t kColumn = 5;  // counted from 1
constexpr size_t kKeySize = 5;
}  // namespace layout_file

// A layout record in memory: the first eight bytes rearranged, the rest as stored.
namespace layout_item {
constexpr size_t kSize = layout_file::kRecordSize;
constexpr size_t kSection = 0;
constexpr size_t kKind = 1;
constexpr size_t kLine = 2;
constexpr size_t kColumn = 3;
constexpr size_t kValue = 4;  // 4, big-endian: reference of a field's value (0: none)
// Report header (section 0, line 0, kind 0).
constexpr size_t kRecordCount = 8;     // 16-bit: records of the report, header included
constexpr size_t kVariableCount = 10;  // 16-bit
constexpr size_t kPageLength = 13;
constexpr size_t kLineWidth = 14;
constexpr size_t kTitle = 15;  // zero-terminated, at most 15 characters
constexpr size_t kTitleMax = 15;
constexpr size_t kBottomReserve = 31;
// Section header (kind 0).
constexpr size_t kSectionKind = 12;  // 'N' or 'R'
constexpr size_t kSectionLines = 13;
// Text item (kind 1): zero-terminated; at most 24 characters are printed.
constexpr size_t kText = 10;
constexpr size_t kTextPrinted = 24;
// Fill item (kind 2).
constexpr size_t kFillLastColumn = 11;
constexpr size_t kFillCharacter = 12;
// Field item (kind 3): the bytes of a screen form's field item.
constexpr size_t kFieldNumber = 8;  // 16-bit: variable number or data field number
constexpr size_t kModuleCode = 10;  // 5: module code of a data field (blank: the program's)
constexpr size_t kModuleCodeSize = 5;
constexpr size_t kFileNumber = 15;
constexpr size_t kRecordType = 16;
constexpr size_t kVariableMark = 17;  // 'V': a program variable
constexpr size_t kPrintLength = 18;
constexpr size_t kDataType = 19;
constexpr size_t kDecimals = 20;
constexpr size_t kRounding = 21;
constexpr size_t kPrintStyle = 22;  // 'Z', 'D' or 'F'
// Repeat record (kind 5, line 0): count, then one column offset per repetition.
constexpr size_t kRepeatCount = 8;
constexpr size_t kRepeatOffsets = 9;
constexpr size_t kMostRepeatOffsets = kSize - kRepeatOffsets;

static_assert(kTitle + kTitleMax + 1 == kBottomReserve);
static_assert(kText + kTextPrinted < kSize);
static_assert(kModuleCode + kModuleCodeSize == kFileNumber);
static_assert(kPrintStyle < kSize && kValue + 4 == kFieldNumber);
}  // namespace layout_item

namespace layout_kind {
constexpr uint8_t kHeader = 0;
constexpr uint8_t kText = 1;
constexpr uint8_t kFill = 2;
constexpr uint8_t kField = 3;
constexpr uint8_t kRepeat = 5;
}  // namespace layout_kind

constexpr char kNormalSection = 'N';
constexpr char kRepeatedSection = 'R';
constexpr uint8_t kVariableMark = 'V';
// Variable numbers above 255 count as 255 when slots are shared.
constexpr int16_t kHighestSlotVariable = 255;
constexpr uint16_t kVariableSlotSize = 8;
// A record of 36 FFh bytes ends the loaded records.
constexpr uint8_t kTerminatorByte = 0xFF;

// The layout state. All-ones (handle -1, addresses 0xFFFFFFFF, sizes 0xFF) is the
// no-layout state: a load starts from it and a failed load keeps it.
constexpr runtime::FarPtr kNoBlock = 0xFFFFFFFFu;
struct LayoutState {
  uint8_t line_width = 0xFF;
  uint8_t page_length = 0xFF;
  uint8_t bottom_reserve = 0xFF;
  int16_t layout_handle = -1;          // the open file in file mode, else -1
  runtime::FarPtr records = kNoBlock;  // memory mode: the records and the terminator
  runtime::FarPtr variable_slots = kNoBlock;
  runtime::FarPtr variable_index = kNoBlock;  // file mode
  uint16_t record_count = 0xFFFF;             // records of the report, header included
  uint16_t variable_count = 0xFFFF;           // slots
  int32_t header_record = -1;                 // file mode: the report header's record number
};

LayoutState& layout_state();
// The state after a load that found nothing: handle and both addresses all-ones.
bool no_layout();
// Back to the no-layout state without freeing (the arena was reset).
void forget_print_layout();

// The program and report whose layout is loaded.
struct ReportChoice {
  uint8_t program_number = 0;  // set by each report program on entry
  uint8_t report_number = 0;   // by the report-format dialog or a saved work file
};
ReportChoice& report_choice();

// Message locations and statuses of the layouts.
constexpr runtime::MessageLocation kLayoutLoadLocation{62};
constexpr runtime::MessageLocation kSectionInfoLocation{67};
constexpr runtime::MessageLocation kBindLocation{79};
constexpr int16_t kNoReportHeader = 55;
constexpr int16_t kSectionNotFound = 52;
constexpr int16_t kNoFurtherRecord = 5;
using runtime::status::kFormWithoutItems;  // no such section
using runtime::status::kItemMissing;       // no such variable
constexpr int16_t kNotInIndex = 1;

// The report-format dialog: lists the program's formats (number and title) on the
// lines of screen form 2, `remembered` (in/out) being the last number listed (-1
// before the first listing), and asks for the number on screen form 3, whose variable
// 1 is a text field; 'R' lists the next formats. 0 with the current report number
// set, or 45 when the operator escapes.
constexpr runtime::MessageLocation kFormatDialogLocation{82};
int16_t choose_report_format(int16_t& remembered);

// Loads the layout of the current program and report: 0 or a status.
int16_t open_print_layout();
// Frees what the last load holds and returns to the no-layout state. 0.
int16_t release_print_layout();

// operation 0: the section's header; 1: the next record, which must still belong to
// the section; 2: the section's repeat record. The record (in memory form) into
// `record`. 0, 5 (no further record of the section) or 52 (no such section or repeat
// record).
enum LayoutRead : int16_t { kFindSection = 0, kNextRecord = 1, kFindRepeat = 2 };
int16_t read_layout_record(int16_t operation, uint8_t section, uint8_t* record);

// Binds a program variable to the section's print variable `variable` (every field
// item of the section that shares its slot): 0; 42 or 46 after that message at
// location 79 (section or variable missing); in file mode 1 for a variable the index
// does not hold.
int16_t bind_print_variable(uint8_t section, int16_t variable, void* address);
// The address a print variable's items read (the bound variable, or its slot).
int16_t print_variable_address(uint8_t section, int16_t variable, void** address_out);
// Makes bind_variable and variable_address of kind 'R' reach the two above.
void install_print_variable_binding();
// The address of a field item's value, nullptr when it has none.
void* layout_value_address(const uint8_t* item);

// Allocated block sizes, computed as the load computes them.
constexpr uint32_t slot_block_size(uint32_t variables) {
  return variables * kVariableSlotSize + 16;
}
constexpr uint32_t record_block_size(uint32_t records) {
  return records * static_cast<uint32_t>(layout_item::kSize) + 72;
}
constexpr uint32_t kIndexEntrySize = 12;
constexpr uint32_t index_block_size(uint32_t variables) {
  return variables * kIndexEntrySize + 24;
}

}  // namespace report
