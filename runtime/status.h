// The statuses that more than one unit returns or tests, each with its one name. A status
// is the signed 16-bit result of an operation; 0 is success. 1 to 14 come from the file
// service, 31 to 36 from the record store, 45 means that the operator went back. A unit
// that returns one of these uses this name (a subsystem may bring it into its own
// namespace with a using-declaration); statuses only one unit knows stay beside it.
#pragma once

#include <cstdint>

namespace runtime::status {

constexpr int16_t kOk = 0;

// The file service.
constexpr int16_t kNotFound = 1;  // file or path not found
constexpr int16_t kExists = 2;    // create with mode 0 of a file that exists
constexpr int16_t kDiskFull = 4;
constexpr int16_t kShortTransfer = 5;  // fewer bytes read or written, end of file included
constexpr int16_t kLocked = 6;         // record or region locked by another station
constexpr int16_t kAccessDenied = 7;
constexpr int16_t kInvalidDevice = 9;
constexpr int16_t kPrinterAttached = 10;
constexpr int16_t kUnmapped = 11;   // an error neither table of the file service lists
constexpr int16_t kBadHandle = 12;  // also: the data file a call names is not open
constexpr int16_t kTooManyOpen = 13;
constexpr int16_t kInvalidCode = -1;  // a service code outside 0 to 14; a failed file list
constexpr int16_t kPrinterWriteUnclaimed = -10;

// The record store.
constexpr int16_t kRecordInUse = 14;  // the in-use test only
constexpr int16_t kFileFull = 31;     // no free record, or no free index node
constexpr int16_t kIndexDamaged = 32;
constexpr int16_t kKeyNotFound = 33;
constexpr int16_t kBadRecordNumber = 34;
constexpr int16_t kNotInDictionary = 35;      // a record type or field
constexpr int16_t kTypeNotInDictionary = 36;  // a record type, or a look-up definition

// Configuration and authorization.
constexpr int16_t kAuthorizationRefused = 22;
constexpr int16_t kModuleNotInTable = 25;

// Screen forms, print layouts and entry.
constexpr int16_t kFormWithoutItems = 42;  // a form or print section without items
constexpr int16_t kFormNotFound = 44;      // the program's forms are not in the file
constexpr int16_t kBack = 45;              // the operator went back (or quit a list)
constexpr int16_t kItemMissing = 46;       // an item or variable missing, or nothing bound
constexpr int16_t kInvalidEntry = 62;      // a typed value or an answer refused

}  // namespace runtime::status
