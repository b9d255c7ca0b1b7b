// The look-up cache of field descriptors: for each open file (handle 1 to 19), the
// number of its descriptors and, for each (record type, field number) asked for, the
// first descriptor that matches, so that a field is found in one step instead of a walk
// of the file's descriptors (the walk to the end marker included) on every get_field,
// set_field and record_op. Also, per record type, whether it has a tracked field at
// all, so that the reset of the tracking after a get of a read-only file costs nothing.
//
// What is remembered of a handle holds while the open-file table has not changed since
// (files::open_file_table_changes: every opening, closing and reset of a slot counts)
// and the slot still names the same descriptor list; anything else, and every handle
// outside 1 to 19, is looked up the long way. The descriptors themselves are never
// changed in place once open_files has built them (their flags are, and are read from
// the descriptor each time).
#pragma once

#include <cstdint>

#include "storage/data_dictionary.h"

namespace storage {

// The first descriptor of the handle's list that matches; 0 as type or field number
// matches any. The same answer as a walk of descriptors_of(handle).
FieldDescriptor lookup_field(int16_t record_type, int16_t field_number, int16_t handle);
// The handle's descriptors (see descriptors_of), counted once.
DescriptorList lookup_descriptors(int16_t handle);
// Whether some descriptor of the type carries a saved value and a tracking flag ('N'
// or 'Y'): false means reset_change_tracking has nothing to do.
bool type_has_tracked_fields(int16_t record_type, int16_t handle);

}  // namespace storage
