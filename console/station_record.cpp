// The in-memory station record (see station_record.h).
#include "console/station_record.h"

#include <cstring>

namespace console {
namespace {
uint8_t record[kStationRecordSize];
}

uint8_t* station_record() {
  return record;
}

uint8_t station_byte(size_t offset) {
  return offset < kStationRecordSize ? record[offset] : 0;
}

std::string_view station_text(size_t offset, size_t size) {
  if (offset >= kStationRecordSize) return {};
  // Comparing with the room left, not with offset + size, cannot overflow, and the check above
  // keeps the subtraction from wrapping: offset 800 with size 25 is cut to 10 bytes.
  if (size > kStationRecordSize - offset) size = kStationRecordSize - offset;
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string_view(text, ::strnlen(text, size));
}

void station_record_clear() {
  std::memset(record, 0, sizeof record);
}

}  // namespace console
