// Typed field reads and writes (see record_fields.h).
#include "payroll/record_fields.h"

#include <cmath>
#include <cstring>

#include "files/file_service.h"
#include "files/open_file_table.h"
#include "runtime/text_helpers.h"
#include "storage/field_access.h"
#include "storage/record_file.h"

namespace payroll {
namespace {

// get_field writes at most the field's length and a terminator.
constexpr size_t kScratchSize = 260;

// A field's type and length as the dictionary gives them, looked up before each typed read or
// write to pick the conversion. Type 0 with length 0 stands for a field that was not found or has
// no data bytes.
struct FieldShape {
  char type = 0;
  uint8_t length = 0;
};

FieldShape shape_of(int16_t handle, int16_t field, int16_t record_type) {
  const storage::FieldDescriptor descriptor = storage::find_field(record_type, field, handle);
  if (!descriptor || descriptor.data_bytes() == nullptr) return {};
  return {static_cast<char>(descriptor.data_type()), descriptor.length()};
}

// Whether a numeric field is wide enough for field access to convert it (a shorter one
// is copied as raw bytes).
bool converted(const FieldShape& s) {
  switch (s.type) {
    case 'I':
      return s.length >= 2;
    case 'L':
    case 'J':
    case 'F':
      return s.length >= 4;
    case 'D':
      return s.length >= 8;
    // 'Y' and text types end here as well. Callers sort out text fields with is_text, so what
    // remains is handled as a single byte.
    default:
      return false;
  }
}

bool is_text(const FieldShape& s) {
  return s.type == 'T' || s.type == 'C';
}

}  // namespace

int16_t read_record(int16_t handle, int32_t record, char op) {
  int32_t number = record;
  return storage::record_op(kData, number, handle, op);
}

int16_t write_record(int16_t handle, int32_t record) {
  int32_t number = record;
  return storage::record_op(kData, number, handle, 'P');
}

double real_field(int16_t handle, int16_t field, int16_t record_type) {
  alignas(8) uint8_t scratch[kScratchSize] = {};
  const FieldShape s = shape_of(handle, field, record_type);
  // get_field is called even when shape_of found nothing, because that call is what reports the
  // missing field.
  if (storage::get_field(record_type, field, scratch, handle) != 0 || is_text(s)) return 0;
  // The byte is taken as unsigned, so C8h reads as 200 and not as a negative number.
  if (!converted(s)) return s.length > 0 ? scratch[0] : 0;  // a byte ('Y') or a short field
  switch (s.type) {
    case 'I': {
      int16_t v;
      std::memcpy(&v, scratch, sizeof v);
      return v;
    }
    case 'L':
    case 'J': {
      int32_t v;
      std::memcpy(&v, scratch, sizeof v);
      return v;
    }
    // 'F' shares this case with 'D': field access delivers both as an eight-byte double, however
    // short the stored 'F' is.
    default: {
      double v;
      std::memcpy(&v, scratch, sizeof v);
      return v;
    }
  }
}

int32_t whole_field(int16_t handle, int16_t field, int16_t record_type) {
  const double value = real_field(handle, field, record_type);
  // NaN fails both comparisons below and would reach the cast, which is undefined for it. The
  // limits are tested before the cast for the same reason: 3e9 gives 2147483647, while -2.7 passes
  // through and becomes -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string text_field(int16_t handle, int16_t field, int16_t record_type) {
  char scratch[kScratchSize] = {};
  const FieldShape s = shape_of(handle, field, record_type);
  if (storage::get_field(record_type, field, scratch, handle) != 0 || !is_text(s)) return {};
  // A 'C' field has no terminator; a 'T' field's bytes may hold a zero early.
  return std::string(scratch, s.length);
}

std::string trimmed_text_field(int16_t handle, int16_t field, int16_t record_type) {
  return std::string(runtime::trim_trailing(text_field(handle, field, record_type)));
}

char char_field(int16_t handle, int16_t field, int16_t record_type) {
  const FieldShape s = shape_of(handle, field, record_type);
  if (is_text(s)) {
    const std::string text = text_field(handle, field, record_type);
    // A text field of length 0 gives an empty string, which has no first character to return.
    return text.empty() ? 0 : text[0];
  }
  if (s.type == 'Y') return static_cast<char>(whole_field(handle, field, record_type));
  if (s.type == 0) {
    uint8_t scratch[kScratchSize];
    storage::get_field(record_type, field, scratch, handle);  // shows that the field is missing
  }
  // Numeric types other than 'Y' give 0 without a message.
  return 0;
}

int16_t put_real(int16_t handle, int16_t field, double value, int16_t record_type) {
  const FieldShape s = shape_of(handle, field, record_type);
  alignas(8) uint8_t scratch[kScratchSize] = {};
  if (s.type == 0) return storage::set_field(record_type, field, scratch, handle);  // shows it missing
  // Field number -1 makes set_field refuse the call with its missing-field status, so the text
  // field in the buffer stays as it was.
  if (is_text(s)) return storage::set_field(record_type, -1, scratch, handle);
  if (!converted(s)) {
    // A byte: the value within 0 to 255.
    const double clamped = std::isnan(value) ? 0 : value < 0 ? 0 : value > 255 ? 255 : value;
    // The fraction is dropped after clamping: 99.9 is stored as 99, 300 as 255 and -5 as 0.
    scratch[0] = static_cast<uint8_t>(clamped);
    return storage::set_field(record_type, field, scratch, handle);
  }
  switch (s.type) {
    case 'I': {
      // The whole number is narrowed to its low 16 bits, so 40000 is stored as -25536; the 'L' and
      // 'J' case stops at its limits instead.
      const auto v = static_cast<int16_t>(static_cast<int32_t>(std::isnan(value) ? 0 : std::trunc(value)));
      std::memcpy(scratch, &v, sizeof v);
      break;
    }
    case 'L':
    case 'J': {
      int32_t v = 0;
      if (!std::isnan(value))
        v = value >= 2147483647.0    ? INT32_MAX
            : value <= -2147483648.0 ? INT32_MIN
                                     : static_cast<int32_t>(value);
      std::memcpy(scratch, &v, sizeof v);
      break;
    }
    // 'F' and 'D' are both handed over as a double, the same form in which real_field receives
    // them.
    default:
      std::memcpy(scratch, &value, sizeof value);
      break;
  }
  return storage::set_field(record_type, field, scratch, handle);
}

int16_t put_whole(int16_t handle, int16_t field, int32_t value, int16_t record_type) {
  // A double holds every 32-bit whole number exactly, so the detour through put_real loses
  // nothing.
  return put_real(handle, field, static_cast<double>(value), record_type);
}

int16_t put_text(int16_t handle, int16_t field, std::string_view text, int16_t record_type) {
  const FieldShape s = shape_of(handle, field, record_type);
  char scratch[kScratchSize];
  if (!is_text(s)) {
    scratch[0] = 0;
    // A missing field keeps its own number so that field access reports that one; a number field
    // is replaced by -1 so that nothing is stored in it.
    return storage::set_field(record_type, s.type == 0 ? field : -1, scratch, handle);
  }
  // Field access blank-pads a 'T' text; a 'C' field takes its bytes as they stand.
  std::memset(scratch, s.type == 'C' ? ' ' : 0, sizeof scratch);
  // A text longer than the field is cut: "ABCDEF" put into a field of length 4 leaves "ABCD".
  std::memcpy(scratch, text.data(), text.size() < s.length ? text.size() : s.length);
  if (s.type == 'T') scratch[text.size() < s.length ? text.size() : s.length] = 0;
  return storage::set_field(record_type, field, scratch, handle);
}

int16_t put_char(int16_t handle, int16_t field, char value, int16_t record_type) {
  const FieldShape s = shape_of(handle, field, record_type);
  // The cast to uint8_t keeps bytes from 80h up positive. Where char is signed, E9h would
  // otherwise arrive as -23 and be clamped to 0 by put_real instead of being stored as 233.
  if (s.type == 'Y') return put_whole(handle, field, static_cast<uint8_t>(value), record_type);
  const char text[2] = {value, 0};
  return put_text(handle, field, value == 0 ? std::string_view() : std::string_view(text, 1), record_type);
}

int16_t read_counts(int16_t handle, files::FileHeader& header) {
  return storage::header_read_waiting(header, handle);
}

uint8_t* record_buffer(int16_t handle) {
  // Field 0 of the data record type marks the start of the buffer; callers count the whole record
  // length from this address.
  const storage::FieldDescriptor first = storage::find_field(kData, 0, handle);
  return first ? first.data_bytes() : nullptr;
}

uint16_t record_length(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  // Reports 0 unless both the slot and the buffer exist, so a length above 0 also tells the caller
  // that record_buffer is not null.
  return slot != nullptr && record_buffer(handle) != nullptr ? slot->record_length : 0;
}

bool buffer_holds_free_record(int16_t handle) {
  const uint8_t* buffer = record_buffer(handle);
  const uint16_t length = record_length(handle);
  if (buffer == nullptr) return false;
  // A record shorter than the free mark is compared over its whole length. With length 0 the loop
  // checks nothing, and the final test then answers false.
  const int mark =
      length < storage::record_layout::kFreeMarkSize ? length : storage::record_layout::kFreeMarkSize;
  for (int i = 0; i < mark; ++i)
    if (buffer[i] != storage::record_layout::kFreeByte) return false;
  return mark > 0;
}

}  // namespace payroll
