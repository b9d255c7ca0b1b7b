// The look-up cache of field descriptors (see field_lookup.h).
#include "storage/field_lookup.h"

#include <array>
#include <bitset>

#include "files/open_file_table.h"

namespace storage {
namespace {

// A direct-mapped table of look-ups: a (type, field) pair has one place, and a new pair
// that falls there takes it. The fields of one file fit without many collisions.
constexpr uint32_t kPlaces = 512;
constexpr uint32_t kEmptyKey = UINT32_MAX;

struct Place {
  uint32_t key = kEmptyKey;
  uint8_t* descriptor = nullptr;  // nullptr: no descriptor matches
};

struct HandleLookups {
  bool valid = false;
  uint32_t table_changes = 0;
  runtime::FarPtr list = runtime::kNullFar;
  int count = 0;
  std::bitset<256> tracked_types;
  std::array<Place, kPlaces> places;
};

std::array<HandleLookups, files::kOpenFileSlots + 1> lookups;

uint32_t key_of(int16_t record_type, int16_t field_number) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(record_type)) << 16) |
         static_cast<uint16_t>(field_number);
}

uint32_t place_of(uint32_t key) {
  return (key * 2654435761u) >> 23;
}  // the top 9 bits
static_assert(kPlaces == 1u << 9);

bool matches(const FieldDescriptor& field, int16_t record_type, int16_t field_number) {
  return (record_type == 0 || field.record_type() == record_type) &&
         (field_number == 0 || field.field_number() == static_cast<uint16_t>(field_number));
}

FieldDescriptor walk(const DescriptorList& list, int16_t record_type, int16_t field_number) {
  for (int i = 0; i < list.size(); ++i) {
    const FieldDescriptor field = list[i];
    if (matches(field, record_type, field_number)) return field;
  }
  return FieldDescriptor();
}

// The handle's cache, brought up to date with its slot; nullptr when the handle has
// none (the caller goes the long way).
HandleLookups* current(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  if (slot == nullptr) return nullptr;
  HandleLookups& cache = lookups[static_cast<size_t>(handle)];
  const uint32_t changes = files::open_file_table_changes();
  if (cache.valid && cache.table_changes == changes && cache.list == slot->descriptors) return &cache;
  const DescriptorList list(slot->descriptors);
  cache.valid = true;
  cache.table_changes = changes;
  cache.list = slot->descriptors;
  cache.count = list.size();
  cache.tracked_types.reset();
  for (int i = 0; i < list.size(); ++i) {
    const FieldDescriptor field = list[i];
    if ((field.flag() == kFlagUnchanged || field.flag() == kFlagChanged) && field.saved_bytes() != nullptr &&
        field.data_bytes() != nullptr) {
      cache.tracked_types.set(field.record_type());
    }
  }
  cache.places.fill(Place{});
  return &cache;
}

}  // namespace

FieldDescriptor lookup_field(int16_t record_type, int16_t field_number, int16_t handle) {
  HandleLookups* cache = current(handle);
  if (cache == nullptr) return walk(descriptors_of(handle), record_type, field_number);
  const uint32_t key = key_of(record_type, field_number);
  Place& place = cache->places[place_of(key)];
  if (place.key != key) {
    const FieldDescriptor found = walk(DescriptorList(cache->list, cache->count), record_type, field_number);
    place.key = key;
    place.descriptor = found ? found.bytes() : nullptr;
  }
  return FieldDescriptor(place.descriptor);
}

DescriptorList lookup_descriptors(int16_t handle) {
  HandleLookups* cache = current(handle);
  if (cache == nullptr) return descriptors_of(handle);
  return DescriptorList(cache->list, cache->count);
}

bool type_has_tracked_fields(int16_t record_type, int16_t handle) {
  HandleLookups* cache = current(handle);
  if (cache == nullptr) return true;  // not known: the caller walks
  return cache->tracked_types.test(static_cast<uint8_t>(record_type));
}

}  // namespace storage
