// The byte layouts of every file the installation kit writes: offsets and sizes of
// record file headers, messages, help, configuration, application table, path table,
// company file, data dictionary, index headers, screen formats and print layouts.
// All integers are stored most significant byte first unless a name says otherwise.
#pragma once

#include <cstdint>

namespace kit {

// Header of every record file (record 0, first 16 bytes).
namespace record_header {
constexpr int kNextFree = 0;      // lowest record number that may be free
constexpr int kInUse = 4;         // records in use
constexpr int kCapacity = 8;      // highest record number that may be used
constexpr int kHighest = 12;      // highest record number in use
constexpr int kSize = 16;
constexpr int kFreeMarkBytes = 6; // a record whose first 6 bytes are FFh is free
}  // namespace record_header

// "UTMESSAG.DAT": the fourth header number is the highest message code.
namespace message_record {
constexpr int kSize = 68;
constexpr int kType = 0;          // "F" ends the program
constexpr int kForm = 1;          // "W" message window, else message line
constexpr int kLineCount = 2;     // 0 counts as 1
constexpr int kText = 3;
constexpr int kTextSize = 61;     // zero-terminated
constexpr int kNextLine = 64;     // record of the next line, 0 = last
constexpr int kLineTextMax = 60;  // a window line is 60 characters wide
constexpr int kMessageLineMax = 58;  // the message line shows at most 58 characters
}  // namespace message_record

// Help files: records in key order; the fourth header number is the highest record.
namespace help_record {
constexpr int kSize = 70;
constexpr int kProgram = 0;
constexpr int kSection = 1;
constexpr int kDataCode = 2;
constexpr int kZero = 3;
constexpr int kDataNumber = 4;    // 16-bit
constexpr int kLineNumber = 6;    // 1 for the first line of a text
constexpr int kKeySize = 7;
constexpr int kLineCount = 7;     // in the first line's record
constexpr int kText = 8;
constexpr int kTextSize = 60;
}  // namespace help_record

// "UTCONFIG.DAT": station records (console c at c + 1) and printer records (p + 33).
namespace config_record {
constexpr int kSize = 810;
constexpr int kConsoles = 32;
constexpr int kFirstPrinterRecord = 33;
constexpr int kPrinters = 8;      // printers 0 to 7 (the highest number a host allows)
constexpr int kSequenceSize = 25; // every sequence: up to 24 characters and a zero
}  // namespace config_record

namespace station_record {
constexpr int kName = 0;
constexpr int kClearScreen = 25;
constexpr int kNormalAttribute = 50;
constexpr int kFlagAttributes = 75;      // six sequences, attribute flag bits 0 to 5
constexpr int kFlagAttributeCount = 6;
constexpr int kAuxOn = 225;
constexpr int kAuxOff = 250;
constexpr int kReportClear = 275;
constexpr int kKeySequences = 300;       // sixteen, in the key definition table's order
constexpr int kKeyCount = 16;
constexpr int kFieldFill = 700;
constexpr int kVerticalLine = 701;
constexpr int kHorizontalLine = 702;
constexpr int kUpperLeft = 703;
constexpr int kUpperRight = 704;
constexpr int kLowerRight = 705;
constexpr int kLowerLeft = 706;
constexpr int kCursorPrefix = 707;
constexpr int kCursorSeparator = 732;
constexpr int kCursorSuffix = 757;
constexpr int kRowOffset = 782;
constexpr int kColumnOffset = 783;
constexpr int kRowFirst = 784;           // "Y": row first
constexpr int kNumberForm = 785;         // 1 byte value, 2 or 3 decimal digits
constexpr int kDateOfDay = 786;          // 8 characters and a zero
constexpr int kDateText = 795;
constexpr int kDateSize = 9;
constexpr int kVideoMode = 807;          // 0 stream, 1 monochrome, 2 colour
static_assert(kFlagAttributes + kFlagAttributeCount * config_record::kSequenceSize == kAuxOn);
static_assert(kKeySequences + kKeyCount * config_record::kSequenceSize == kFieldFill);
static_assert(kCursorSuffix + config_record::kSequenceSize == kRowOffset);
static_assert(kDateText + kDateSize <= kVideoMode);
}  // namespace station_record

namespace printer_record {
constexpr int kName = 0;
constexpr int kModeOn = 25;       // ten strings of 15 bytes, print modes 0 to 9
constexpr int kModeOff = 175;
constexpr int kModeCount = 10;
constexpr int kModeSize = 15;
static_assert(kModeOn + kModeCount * kModeSize == kModeOff);
}  // namespace printer_record

// Record 0 of "UTCONFIG.DAT" is the kit's own: the record file header numbers (the
// capacity names the last printer record) and a title.
namespace config_record_zero {
constexpr int kTitle = record_header::kSize;
}

// "UTAPPLTB.DAT": the fourth header number is the last record.
namespace application_record {
constexpr int kSize = 128;
constexpr int kModuleCode = 0;    // 4 letters and a zero
constexpr int kCompanyCodes = 5;  // console c at 5 + 3c: 2 characters and a zero
constexpr int kCompanyCodeSize = 3;
static_assert(kCompanyCodes + config_record::kConsoles * kCompanyCodeSize <= kSize);
}  // namespace application_record

// "UTPATHTB.DAT": record n is the directory prefix of path code n.
namespace path_record {
constexpr int kSize = 52;
constexpr int kPrefixMax = 51;    // characters, before the terminating zero
}

// Company file "%4s%2sDS.DAT" (no record file header).
namespace company_record {
constexpr int kSize = 216;
constexpr int kCode = 0;          // 2 characters and a zero
constexpr int kName = 3;
constexpr int kNameSize = 186;    // up to the header title
constexpr int kTitle = 189;
constexpr int kTitleSize = kSize - kTitle;
constexpr int kHeaderRecord = 0;
constexpr int kPathRecord = 1;    // one path number per program number
constexpr int kAuthorizationRecord = 2;  // 16-bit numbers, entries 0 to 104
constexpr int kAuthorizationEntries = 105;
static_assert(kName + kNameSize == kTitle);
static_assert(kAuthorizationEntries * 2 <= kSize);
}  // namespace company_record

// Data dictionary "%4s%2sFR.DAT": records in order of (file number, record kind).
namespace dictionary_record {
constexpr int kSize = 148;
constexpr int kFileNumber = 0;
constexpr int kRecordKind = 1;    // 0 header record, else the record type of fields
// header record
constexpr int kRecordLength = 2;
constexpr int kFieldCount = 20;   // field entries of all record types
constexpr int kSavedSize = 24;
constexpr int kPathCode = 28;
constexpr int kFileKind = 31;     // 'M' data file with buffers and change tracking
constexpr int kIndexRefs = 34;    // seven (index file number, index kind)
constexpr int kIndexRefCount = 7;
// field record
constexpr int kContinuation = 2;  // 0 on the first field record of a record type
constexpr int kEntries = 4;
constexpr int kEntrySize = 6;
constexpr int kEntriesPerRecord = 23;
constexpr int kEntriesUsed = 146;
// field entry
constexpr int kEntryFieldNumber = 0;  // 16-bit
constexpr int kEntryKeyClass = 2;     // 'P' primary, 'S' tracked key, other: no key
constexpr int kEntryType = 3;
constexpr int kEntryLength = 4;
static_assert(kIndexRefs + 2 * kIndexRefCount <= kSize);
static_assert(kEntries + kEntriesPerRecord * kEntrySize == 142);
static_assert(kEntriesUsed + 2 == kSize);
}  // namespace dictionary_record

// Node 0 of an index file (the first 16 bytes are a record file header).
namespace index_header {
constexpr int kRoot = 16;
constexpr int kHeight = 20;       // 16-bit
constexpr int kKeyLength = 22;    // 16-bit, record number included
constexpr int kMaxKeys = 24;      // 16-bit, even
constexpr int kMaxHeight = 26;    // 16-bit
constexpr int kDamaged = 28;      // 'Y' when the index must be rebuilt
constexpr int kSize = 32;
constexpr int kNodeFixed = 6;     // key count and P0 in front of the entries
constexpr int kPointerSize = 4;
constexpr int kRecordNumberSize = 4;  // ends every key
}  // namespace index_header

// Screen format file "%4sSCFM.DAT": 36-byte item records sorted by their first
// three bytes (program, 0, form), each program behind its header (program, 0, 0);
// behind the highest record, one directory record per eight programs.
namespace format_record {
constexpr int kSize = 36;
constexpr int kProgram = 0;
constexpr int kForm = 2;          // disk bytes 2 to 5 become offsets 0 to 3 in memory
constexpr int kKind = 3;
constexpr int kRow = 4;
constexpr int kColumn = 5;
constexpr int kDiskToMemory = 2;  // memory offset = disk offset - 2 for bytes 2 to 5
// program header record
constexpr int kHeaderItemCount = 8;      // 16-bit, header included
constexpr int kHeaderVariableCount = 10; // 16-bit
constexpr int kProgramsPerDirectory = 8;
// item bytes from offset 8 on (the same on disk and in memory)
constexpr int kFieldNumber = 8;   // 16-bit
constexpr int kModuleCode = 10;   // 5 bytes
constexpr int kDataFile = 15;
constexpr int kRecordType = 16;
constexpr int kBinding = 17;      // 'V' program variable, else data field
constexpr int kWidth = 18;
constexpr int kDataType = 19;
constexpr int kDecimals = 20;     // bit 7: no sign position
constexpr int kRounding = 21;
constexpr int kDisplay = 22;
constexpr int kEntryClass = 23;
constexpr int kEditCode = 24;
constexpr int kJustify = 25;
constexpr int kMustCheck = 26;
constexpr int kDecimalsIndex = 32;
// kind 0 form header
constexpr int kBottomRow = 13;
constexpr int kRightColumn = 14;
// kinds 1 and 2
constexpr int kHighlight = 8;
constexpr int kTextItemText = 10;        // kind 1, at most 25 characters
constexpr int kTextItemMax = 25;
constexpr int kLineStep = 9;             // kind 2: up to 128 a line, above a counter
constexpr int kLineEndRow = 10;
constexpr int kLineEndColumn = 11;
constexpr int kLineText = 12;
constexpr int kLineTextMax = 21;
constexpr int kCounterWidth = 34;
// kind 4 value check
constexpr int kCheckKind = 34;
constexpr int kListCount = 8;
constexpr int kListValues = 9;           // each value ended by "|", up to the kind byte
constexpr int kCheckModule = 8;
constexpr int kCheckFile = 13;
constexpr int kRangeLow = 8;             // zero-terminated, up to the high bound
constexpr int kRangeHigh = 20;           // zero-terminated, up to the kind byte
// kind 5 repeat positions
constexpr int kRepeatCount = 8;
constexpr int kRepeatPairs = 9;
constexpr int kRepeatPairsPerRecord = 12;
// kind 6 look-up definition
constexpr int kLookupCodeField = 8;
constexpr int kLookupDescriptionField = 10;
constexpr int kLookupModule = 12;
constexpr int kLookupFile = 17;
constexpr int kLookupIndex = 18;
constexpr int kLookupJustify = 19;
static_assert(kRepeatPairs + 2 * kRepeatPairsPerRecord <= kSize);
static_assert(kTextItemText + kTextItemMax + 1 <= kSize);
static_assert(kLineText + kLineTextMax + 1 <= kCounterWidth);
}  // namespace format_record

enum FormItemKind : uint8_t {
  kFormHeader = 0,
  kFormText = 1,
  kFormLine = 2,
  kFormField = 3,
  kFormCheck = 4,
  kFormRepeat = 5,
  kFormLookup = 6,
};

// Print layout file "%4s%2sPL.DAT": 36-byte records sorted by their first five bytes;
// the fourth header number is the number of records.
namespace layout_record {
constexpr int kSize = 36;
constexpr int kProgram = 0;
constexpr int kReport = 1;
constexpr int kSection = 2;
constexpr int kLine = 3;
constexpr int kKind = 4;
constexpr int kColumn = 5;        // counted from 1
constexpr int kSortKeySize = 5;
// report header (section 0, line 0, kind 0)
constexpr int kRecordCount = 8;   // 16-bit, header included
constexpr int kVariableCount = 10;
constexpr int kPageLength = 13;
constexpr int kLineWidth = 14;
constexpr int kTitle = 15;        // at most 15 characters and a zero
constexpr int kTitleMax = 15;
constexpr int kBottomReserve = 31;
// section header
constexpr int kSectionKind = 12;  // 'N' or 'R'
constexpr int kSectionLines = 13;
// text, fill, field, repeat
constexpr int kText = 10;
constexpr int kTextMax = 24;      // printed characters
constexpr int kFillLastColumn = 11;
constexpr int kFillCharacter = 12;
constexpr int kFieldNumber = 8;   // the same bytes as a screen form's field item
constexpr int kPrintStyle = 22;
constexpr int kRepeatCount = 8;
constexpr int kRepeatOffsets = 9;
constexpr int kRepeatMax = kSize - kRepeatOffsets;
static_assert(kTitle + kTitleMax + 1 == kBottomReserve);
}  // namespace layout_record

enum LayoutItemKind : uint8_t {
  kLayoutHeader = 0,
  kLayoutText = 1,
  kLayoutFill = 2,
  kLayoutField = 3,
  kLayoutRepeat = 5,
};

}  // namespace kit
