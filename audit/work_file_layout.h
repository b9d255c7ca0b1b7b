// The byte layouts of the audits' station work files and of the work-order summary
// file. A work file's record 0 is a header that carries the operator's choices; records
// 1 .. n are fixed-size sort keys, each compared as a string of bytes by the sort, so
// every number in a key is stored most significant byte first; the headers are read
// only by the programs and keep the processor's order.
#pragma once

#include <cstdint>

namespace audit {

// Work file of the cost-center and work-order audit: a 12-byte header, 34-byte keys.
// Offset, size, meaning:
namespace cost_center_header {
constexpr int kKeyCount = 0;      // 4  keys n, least significant byte first
constexpr int kZero = 4;          // 1  0
constexpr int kReportFormat = 5;  // 1  report format number
constexpr int kAuditKind = 6;     // 2  1 cost center, 2 work order (least significant byte first)
constexpr int kDetail = 8;        // 2  "N" every line or "Y" totals only, zero-terminated
constexpr int kSummary = 10;      // 2  "N" or "Y" (work-order summary), zero-terminated
constexpr int kSize = 12;
static_assert(kSummary + 2 == kSize);
}  // namespace cost_center_header

namespace cost_center_key {
constexpr int kCode = 0;           // 9  cost center (field 48) or work order (field 281), zero-filled
constexpr int kEmployee = 9;       // 7  employee number (field 16), zero-filled
constexpr int kLineKind = 16;      // 2  field 279: 0 pay line, 1 deduction line (least significant first)
constexpr int kLineCode = 18;      // 2  field 280: pay code or deduction number, most significant first
constexpr int kJobCode = 20;       // 10 field 282, zero-filled
constexpr int kDetailRecord = 30;  // 4  record of the detail line in file 14, most significant first
constexpr int kSize = 34;
static_assert(kDetailRecord + 4 == kSize);
}  // namespace cost_center_key

constexpr int16_t kCostCenterAudit = 1;
constexpr int16_t kWorkOrderAudit = 2;

// Work file of the workers' compensation audit: an 8-byte header, 30-byte keys.
namespace compensation_header {
constexpr int kKeyCount = 0;      // 4  keys n, least significant byte first
constexpr int kProgram = 4;       // 1  program number (11)
constexpr int kReportFormat = 5;  // 1  report format number
constexpr int kOne = 6;           // 2  1
constexpr int kSize = 8;
static_assert(kOne + 2 == kSize);
}  // namespace compensation_header

namespace compensation_key {
constexpr int kCostCode = 0;       // 7  cost code (field 49), zero-filled
constexpr int kEmployee = 7;       // 7  employee number (field 16), zero-filled
constexpr int kLineKind = 14;      // 2  field 279 (least significant first)
constexpr int kLineCode = 16;      // 2  field 280, most significant first
constexpr int kZero = 18;          // 4  0
constexpr int kWorkDate = 22;      // 4  field 325, day number, most significant first
constexpr int kDetailRecord = 26;  // 4  record of the detail line in file 14, most significant first
constexpr int kSize = 30;
static_assert(kDetailRecord + 4 == kSize);
}  // namespace compensation_key

// Work-order summary file: 32-byte records in ascending order of the job code.
namespace summary_record {
constexpr int kJobCode = 0;        // 8  field 282 of the posting line, zero-filled
constexpr int kHours = 8;          // 8  hours total (double, hours value)
constexpr int kFirstAmount = 16;   // 8  first amount total (double)
constexpr int kSecondAmount = 24;  // 8  second amount total (double)
constexpr int kSize = 32;
static_assert(kSecondAmount + 8 == kSize);
}  // namespace summary_record

// The headers as the programs hold them.
struct CostCenterHeader {
  int32_t key_count = 0;
  uint8_t report_format = 0;
  int16_t audit_kind = kCostCenterAudit;
  char detail = 'N';   // 'N' every line, 'Y' totals only
  char summary = 'N';  // 'Y': the work-order summary
};
void encode_cost_center_header(const CostCenterHeader& header, uint8_t* bytes /* 12 */);
CostCenterHeader decode_cost_center_header(const uint8_t* bytes /* 12 */);

struct CompensationHeader {
  int32_t key_count = 0;
  uint8_t program_number = 11;
  uint8_t report_format = 0;
};
void encode_compensation_header(const CompensationHeader& header, uint8_t* bytes /* 8 */);
CompensationHeader decode_compensation_header(const uint8_t* bytes /* 8 */);

}  // namespace audit
