// The work-file headers (see work_file_layout.h).
#include "audit/work_file_layout.h"

#include <cstring>

#include "sort/little_endian.h"

namespace audit {

void encode_cost_center_header(const CostCenterHeader& header, uint8_t* bytes) {
  namespace h = cost_center_header;
  // Clearing first supplies the 0 at byte 4 and the terminators after the two letters: 'N' at byte
  // 8 is followed by 0 at byte 9.
  std::memset(bytes, 0, h::kSize);
  sort::put_le32(bytes + h::kKeyCount, header.key_count);
  bytes[h::kReportFormat] = header.report_format;
  sort::put_le16(bytes + h::kAuditKind, static_cast<uint16_t>(header.audit_kind));
  bytes[h::kDetail] = static_cast<uint8_t>(header.detail);
  bytes[h::kSummary] = static_cast<uint8_t>(header.summary);
}

// Byte 4 is not carried into the struct, so whoever needs the owner must look at the raw bytes.
CostCenterHeader decode_cost_center_header(const uint8_t* bytes) {
  namespace h = cost_center_header;
  CostCenterHeader header;
  // The count is signed and is not checked here: bytes FB FF FF FF come back as -5, and callers
  // must test the range.
  header.key_count = sort::get_le32(bytes + h::kKeyCount);
  header.report_format = bytes[h::kReportFormat];
  header.audit_kind = static_cast<int16_t>(sort::get_le16(bytes + h::kAuditKind));
  header.detail = static_cast<char>(bytes[h::kDetail]);
  header.summary = static_cast<char>(bytes[h::kSummary]);
  return header;
}

// Overwrites all 8 bytes, so anything a caller adds to the header must be set afterwards.
void encode_compensation_header(const CompensationHeader& header, uint8_t* bytes) {
  namespace h = compensation_header;
  std::memset(bytes, 0, h::kSize);
  sort::put_le32(bytes + h::kKeyCount, header.key_count);
  bytes[h::kProgram] = header.program_number;
  bytes[h::kReportFormat] = header.report_format;
  sort::put_le16(bytes + h::kOne, 1);
}

// The constant at bytes 6 and 7 is neither checked nor returned.
CompensationHeader decode_compensation_header(const uint8_t* bytes) {
  namespace h = compensation_header;
  CompensationHeader header;
  header.key_count = sort::get_le32(bytes + h::kKeyCount);
  header.program_number = bytes[h::kProgram];
  header.report_format = bytes[h::kReportFormat];
  return header;
}

}  // namespace audit
