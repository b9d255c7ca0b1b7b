// The company file "%4s%2sDS.DAT" of an application module (records of 216 bytes):
// record 0 the company header, record 1 the path number of every program, record 2 the
// authorization numbers. Owns the company record in memory, the header of the current
// module and company, which is reloaded at every program start.
//
// The three records:
//
//   Offset  Size  Field
//   0       3     record 0: company code
//   3       186   record 0: company name
//   189     27    record 0: header title
//   0       216   record 1: one path number per program number; 0 not available
//   0       210   record 2: authorization numbers, 2 bytes each, entries 0 to 104
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dialogs {

namespace company_file {
constexpr uint16_t kRecordSize = 216;
constexpr int32_t kHeaderRecord = 0;
constexpr int32_t kPathNumbersRecord = 1;    // one byte per program number
constexpr int32_t kAuthorizationRecord = 2;  // one big-endian 16-bit number per entry
// Company header.
constexpr size_t kCompanyCode = 0;  // 3 bytes
constexpr size_t kCompanyCodeSize = 3;
constexpr size_t kCompanyName = 3;    // text up to the header title
constexpr size_t kHeaderTitle = 189;  // text to the end of the record
// Authorization entries: 0 to 99 the program numbers, then the named functions.
constexpr int kClearEntry = 100;
constexpr int kPurgeEntry = 101;
constexpr int kDeleteEntry = 102;
constexpr int kReprintEntry = 103;
constexpr int kSystemManagerEntry = 104;
constexpr int kLastEntry = kSystemManagerEntry;
constexpr size_t authorization_offset(int entry) {
  return 2 * static_cast<size_t>(entry);
}
static_assert(authorization_offset(kLastEntry) + 2 <= kRecordSize);
static_assert(kCompanyName < kHeaderTitle && kHeaderTitle < kRecordSize);
}  // namespace company_file

// "%4s%2sDS.DAT" of module and company code, without a directory.
std::string company_file_name(const char* module_code, const char* company_code);

// Reads one record of the company file of the AUSER directory (opened shared and
// closed again). Returns the file service's status; `opened`, when given, tells
// whether the open or the read failed.
int16_t read_company_record(const char* module_code, const char* company_code, int32_t record_number,
                            uint8_t (&record_out)[company_file::kRecordSize], bool* opened = nullptr);

// The company record in memory: the header of the current module and company.
uint8_t* company_record();

// Clears the company record and loads the header of module and company: the suite's
// own name for the utility module, nothing for company "00", else record 0 of the
// company file. Returns 0 or the file status.
int16_t load_company_header(const char* module_code, const char* company_code);

}  // namespace dialogs
