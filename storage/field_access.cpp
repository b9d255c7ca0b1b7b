// Field access on the record buffers of open files (see field_access.h): conversion
// between the stored form of each data type and the program's form, and the change
// flags that tell a put which keys changed.
#include "storage/field_access.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "runtime/big_endian.h"
#include "storage/field_lookup.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "values/round_decimal.h"

namespace storage {
namespace {

// Moves single values between the caller's memory and the record buffers that the field
// descriptors point into. get_field and set_field look up a descriptor by type, number and handle
// and convert by its data type, so that callers deal in native numbers and terminated text. For a
// tracked field, set_field also compares the new stored bytes with a saved copy and sets the
// change flag to match. reset_change_tracking makes the buffer's contents the new saved copy, so
// it has to run once the record has been read or written, not before.
constexpr uint8_t kAmountDecimals = 4;
constexpr char kHalfUp = 'N';
constexpr uint8_t kBlank = ' ';

// Takes its argument by value because round_decimal works in place; the amount conversions can
// then nest several roundings in one expression.
double rounded(double value) {
  values::round_decimal(&value, kAmountDecimals, kHalfUp);
  return value;
}

// Doubles are stored in little-endian order whatever the machine.
double load_le_double(const uint8_t* p) {
  uint8_t bytes[8];
  // A field may start at any offset in the record, so the bytes are copied out instead of being
  // read through a double pointer, which would need alignment.
  std::memcpy(bytes, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 4; ++i) std::swap(bytes[i], bytes[7 - i]);
  }
  double value;
  std::memcpy(&value, bytes, 8);
  return value;
}

void store_le_double(uint8_t* p, double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 4; ++i) std::swap(bytes[i], bytes[7 - i]);
  }
  std::memcpy(p, bytes, 8);
}

// The widths the numeric types are converted with; a field shorter than its type's
// width is handled as raw bytes, so no conversion reaches past the field.
bool fits(const FieldDescriptor& field, int width) {
  return field.length() >= width;
}

// The program's value converted to the stored form, field length bytes.
void to_stored(const FieldDescriptor& field, const void* source, uint8_t* stored) {
  const uint8_t length = field.length();
  switch (field.data_type()) {
    case 'T': {
      const auto* text = static_cast<const char*>(source);
      // The scan ends at the terminator or at the field length, whichever comes first: longer text
      // is cut, and text that fills the field needs no terminator. "BAKER" in a 20-byte field
      // gives n = 5 and 15 blanks.
      size_t n = 0;
      while (n < length && text[n] != '\0') ++n;
      std::memcpy(stored, text, n);
      std::memset(stored + n, kBlank, length - n);
      return;
    }
    case 'I':
      if (!fits(field, 2)) break;
      {
        int16_t value;
        std::memcpy(&value, source, sizeof value);
        runtime::put_be16(stored, value);
      }
      return;
    case 'L':
    case 'J':
      if (!fits(field, 4)) break;
      {
        int32_t value;
        std::memcpy(&value, source, sizeof value);
        runtime::put_be32(stored, value);
      }
      return;
    case 'F':
      if (!fits(field, 4)) break;
      {
        double value;
        std::memcpy(&value, source, sizeof value);
        // An amount is an 8-byte double for the program but only 4 bytes in the record, so the
        // width tested above is the stored one.
        runtime::put_be32(stored, amount_to_stored(value));
      }
      return;
    case 'D':
      if (!fits(field, 8)) break;
      {
        double value;
        std::memcpy(&value, source, sizeof value);
        store_le_double(stored, value);
      }
      return;
    default:
      break;
  }
  // Reached by types without a case of their own and by numeric fields too short for their type: a
  // 'D' field of 4 bytes takes the first 4 bytes of the source unconverted.
  std::memcpy(stored, source, length);
}

// The inverse of to_stored. The destination must hold the program's form, which can be larger than
// the field: length + 1 bytes for 'T', 8 bytes for an 'F' stored in 4.
void from_stored(const FieldDescriptor& field, const uint8_t* stored, void* destination) {
  const uint8_t length = field.length();
  switch (field.data_type()) {
    case 'T': {
      auto* text = static_cast<char*>(destination);
      std::memcpy(text, stored, length);
      // The padding blanks stay in the text; a caller that wants the bare value trims them itself.
      text[length] = '\0';
      return;
    }
    case 'I':
      if (!fits(field, 2)) break;
      {
        const int16_t value = runtime::get_be16(stored);
        std::memcpy(destination, &value, sizeof value);
      }
      return;
    case 'L':
    case 'J':
      if (!fits(field, 4)) break;
      {
        const int32_t value = runtime::get_be32(stored);
        std::memcpy(destination, &value, sizeof value);
      }
      return;
    case 'F':
      if (!fits(field, 4)) break;
      {
        const double value = amount_from_stored(runtime::get_be32(stored));
        std::memcpy(destination, &value, sizeof value);
      }
      return;
    case 'D':
      if (!fits(field, 8)) break;
      {
        const double value = load_le_double(stored);
        std::memcpy(destination, &value, sizeof value);
      }
      return;
    default:
      break;
  }
  std::memcpy(destination, stored, length);
}

}  // namespace

int32_t amount_to_stored(double value) {
  // Scales by 10000 in two steps and rounds after each, because the cast below truncates and a
  // product just under a whole number would lose one unit. 12.34564 becomes 12.3456, then 1234.56,
  // then 123456.
  value = rounded(rounded(rounded(value) * 100.0) * 100.0);
  // An amount beyond what 32 bits hold keeps the nearest value they hold.
  if (std::isnan(value)) return 0;
  // These tests must come before the cast, since converting a double outside the range of int32_t
  // is undefined behaviour.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double amount_from_stored(int32_t stored) {
  return rounded(rounded(static_cast<double>(stored) * 0.01) * 0.01);
}

FieldDescriptor find_field(int16_t record_type, int16_t field_number, int16_t handle) {
  return lookup_field(record_type, field_number, handle);
}

// A field that open_files gave bytes in a record buffer (files without buffers have
// descriptors without bytes).
static FieldDescriptor find_field_with_bytes(int16_t record_type, int16_t field_number, int16_t handle) {
  // Only the first match is considered: if it has no bytes, the result is an empty descriptor and
  // no later match is tried.
  const FieldDescriptor field = find_field(record_type, field_number, handle);
  return field && field.data_bytes() != nullptr ? field : FieldDescriptor();
}

int16_t get_field(int16_t record_type, int16_t field_number, void* destination, int16_t handle) {
  const FieldDescriptor field = find_field_with_bytes(record_type, field_number, handle);
  if (!field) return storage_message(kGetFieldLocation, kNotInDictionary, record_file_name(handle).c_str());
  from_stored(field, field.data_bytes(), destination);
  return 0;
}

int16_t set_field(int16_t record_type, int16_t field_number, const void* source, int16_t handle) {
  const FieldDescriptor field = find_field_with_bytes(record_type, field_number, handle);
  if (!field) return storage_message(kSetFieldLocation, kNotInDictionary, record_file_name(handle).c_str());
  // A field length is a uint8_t, at most 255, so every field fits. Converting here first leaves
  // the old value in the record buffer until the comparison is done.
  uint8_t stored[256];
  to_stored(field, source, stored);
  // A tracked field is changed while its stored bytes differ from the saved ones.
  if (uint8_t* saved = field.saved_bytes(); saved != nullptr) {
    // Stored forms are compared, not program values: 12.34564 and 12.3456 both store 123456 and
    // count as the same amount. Setting the saved value again takes the flag back to unchanged;
    // flags other than these two are left alone.
    const bool differs = std::memcmp(stored, saved, field.length()) != 0;
    if (differs && field.flag() == kFlagUnchanged) field.set_flag(kFlagChanged);
    if (!differs && field.flag() == kFlagChanged) field.set_flag(kFlagUnchanged);
  }
  std::memcpy(field.data_bytes(), stored, field.length());
  return 0;
}

int16_t clear_record(int16_t record_type, int16_t handle) {
  const DescriptorList list = lookup_descriptors(handle);
  bool any = false;
  for (int i = 0; i < list.size(); ++i) {
    FieldDescriptor field = list[i];
    // The type is compared exactly here, so 0 does not stand for any type as it does in
    // find_field.
    if (field.record_type() != record_type || field.data_bytes() == nullptr) continue;
    any = true;
    // Zero bytes read back as 0 in each numeric type, whichever byte order it is stored in.
    std::memset(field.data_bytes(), field.data_type() == 'T' ? kBlank : 0, field.length());
    if (field.flag() == kFlagChanged) field.set_flag(kFlagUnchanged);
  }
  if (!any)
    return storage_message(kClearRecordLocation, kTypeNotInDictionary, record_file_name(handle).c_str());
  return 0;
}

void fill_record(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  // Type 0 and field 0 match the file's first descriptor, whose bytes are taken as the start of
  // the record buffer. A handle without a slot or a buffer is passed over without a message.
  const FieldDescriptor first = find_field_with_bytes(0, 0, handle);
  if (slot == nullptr || !first) return;
  std::memset(first.data_bytes(), record_layout::kFreeByte, slot->record_length);
}

void reset_change_tracking(int16_t record_type, int16_t handle) {
  // A quick way out for types without tracked fields. For a handle without a look-up cache the
  // answer is true, and the walk below decides.
  if (!type_has_tracked_fields(record_type, handle)) return;
  const DescriptorList list = lookup_descriptors(handle);
  for (int i = 0; i < list.size(); ++i) {
    FieldDescriptor field = list[i];
    if (field.record_type() != record_type) continue;
    if (field.flag() != kFlagChanged && field.flag() != kFlagUnchanged) continue;
    if (field.saved_bytes() == nullptr || field.data_bytes() == nullptr) continue;
    // From here on set_field measures changes against this value, so the copy and the flag have to
    // be updated together.
    std::memcpy(field.saved_bytes(), field.data_bytes(), field.length());
    field.set_flag(kFlagUnchanged);
  }
}

}  // namespace storage
