// The repairs of the maintenance tool, as a library the tool and the tests share (the
// undo journal's rollback recounts with the first): a record file's header counts put
// right from its records, and an index rebuilt from its data file's records. Both work
// on files this process holds (the tool opens them exclusively; a rollback holds the
// header region), and write through the file service.
#pragma once

#include <cstdint>

namespace storage {

// Records in use and the highest record in use recounted from the first bytes of every
// record (as far as the file reaches, whatever the header claims) and written into the
// header when they differ; `changed` says whether they did. 0 or a status.
int16_t recount_record_file(int16_t handle, uint16_t record_length, bool& changed);

// Empties the index of slot `slot_index` of the data file (every node free, an empty
// tree, the damaged mark cleared) and inserts the key of every record in use. 0 or the
// status of the first step that failed.
int16_t rebuild_index(int16_t data_handle, int16_t slot_index, int16_t index_handle);

}  // namespace storage
