// Opening a program's files through the data dictionary (see data_dictionary.h): the
// per-file blocks, field descriptors and record buffers in the arena, the directory of
// each file from the path table, and the open-file slots.
#include "storage/data_dictionary.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/big_endian.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/record_file.h"
#include "storage/sorted_find.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"
#include "storage/undo_recovery.h"
#include "runtime/program_leave.h"

namespace storage {

namespace dl = dictionary_layout;
namespace bl = file_block_layout;

// ----- descriptors -----------------------------------------------------------------

uint16_t FieldDescriptor::field_number() const {
  // Copied bytewise because bytes_ may be unaligned. The value is in the machine's own byte order,
  // as fill stored it, unlike the big-endian numbers of the dictionary.
  uint16_t value;
  std::memcpy(&value, bytes_ + descriptor_layout::kFieldNumber, sizeof value);
  return value;
}

runtime::FarPtr FieldDescriptor::data() const {
  runtime::FarPtr value;
  std::memcpy(&value, bytes_ + descriptor_layout::kData, sizeof value);
  return value;
}

runtime::FarPtr FieldDescriptor::saved() const {
  runtime::FarPtr value;
  std::memcpy(&value, bytes_ + descriptor_layout::kSaved, sizeof value);
  return value;
}

bool FieldDescriptor::is_end_marker() const {
  // All four values are compared, so a real field numbered FFFFh with another type or length does
  // not end the list.
  return field_number() == 0xFFFF && record_type() == 0xFF && data_type() == 0xFF && length() == 0xFF;
}

void FieldDescriptor::fill(uint16_t field_number, uint8_t record_type, uint8_t data_type,
                           runtime::FarPtr data, runtime::FarPtr saved, uint8_t length, uint8_t flag) const {
  std::memcpy(bytes_ + descriptor_layout::kFieldNumber, &field_number, sizeof field_number);
  bytes_[descriptor_layout::kRecordType] = record_type;
  bytes_[descriptor_layout::kDataType] = data_type;
  std::memcpy(bytes_ + descriptor_layout::kData, &data, sizeof data);
  std::memcpy(bytes_ + descriptor_layout::kSaved, &saved, sizeof saved);
  bytes_[descriptor_layout::kLength] = length;
  bytes_[descriptor_layout::kFlag] = flag;
}

void FieldDescriptor::fill_end_marker() const {
  fill(0xFFFF, 0xFF, 0xFF, runtime::kNullFar, runtime::kNullFar, 0xFF, 0xFF);
}

DescriptorList::DescriptorList(runtime::FarPtr list) {
  first_ = runtime::arena_data(list);
  if (first_ == nullptr) return;
  // Counting stops at what the block can hold, so a list without an end marker is not read past
  // its block: 28 bytes give at most 2 descriptors.
  const int room = runtime::arena_block_size(list) / descriptor_layout::kSize;
  while (count_ < room && !FieldDescriptor(first_ + count_ * descriptor_layout::kSize).is_end_marker()) {
    ++count_;
  }
}

FieldDescriptor DescriptorList::operator[](int i) const {
  // The index is not checked; it must lie in 0 .. size() - 1.
  return FieldDescriptor(first_ + i * descriptor_layout::kSize);
}

DescriptorList descriptors_of(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  // A handle without a slot gives a null list and so an empty DescriptorList; callers can loop up
  // to size() without a check of their own.
  return DescriptorList(slot != nullptr ? slot->descriptors : runtime::kNullFar);
}

// ----- opening -----------------------------------------------------------------------

namespace {

enum class FailureKind {
  FileNotOpenable = 0,
  NotInDictionary = 1,
  DictionaryNotOpenable = 2,
  DictionaryUnreadable = 3
};

// One per-file block in the arena, read and written field by field (the arena's bytes
// are not aligned).
class FileBlock {
 public:
  explicit FileBlock(uint8_t* bytes) : bytes_(bytes) {}
  files::OpenFileSlot slot() const {
    files::OpenFileSlot value;
    std::memcpy(&value, bytes_ + bl::kSlot, sizeof value);
    return value;
  }
  void set_slot(const files::OpenFileSlot& value) const {
    std::memcpy(bytes_ + bl::kSlot, &value, sizeof value);
  }
  runtime::FarPtr record_buffer() const {
    runtime::FarPtr value;
    std::memcpy(&value, bytes_ + bl::kRecordBuffer, sizeof value);
    return value;
  }
  void set_record_buffer(runtime::FarPtr value) const {
    std::memcpy(bytes_ + bl::kRecordBuffer, &value, sizeof value);
  }
  uint8_t path_code() const { return bytes_[bl::kPathCode]; }
  void set_path_code(uint8_t code) const { bytes_[bl::kPathCode] = code; }
  char* prefix() const { return reinterpret_cast<char*>(bytes_ + bl::kPrefix); }

  // Frees the descriptors and record buffer of the block.
  void release_buffers() const {
    // This is a copy of the slot, so the cleared pointer has to be written back with set_slot.
    // Both pointers end up null, and a second call frees nothing.
    files::OpenFileSlot value = slot();
    if (value.descriptors != runtime::kNullFar) runtime::arena_free(value.descriptors);
    if (record_buffer() != runtime::kNullFar) runtime::arena_free(record_buffer());
    value.descriptors = runtime::kNullFar;
    set_slot(value);
    set_record_buffer(runtime::kNullFar);
  }

 private:
  uint8_t* bytes_;
};

// The largest descriptor list or record buffer a dictionary may ask for: the arena
// holds less than 64 KB, and the out-of-memory message carries a block's size as a
// signed 16-bit number.
constexpr uint32_t kLargestLayoutBlock = 0x7FFF;

runtime::FarPtr allocate_or_die(uint32_t size) {
  const runtime::FarPtr block =
      size <= 0xFFFF ? runtime::arena_alloc(static_cast<uint16_t>(size)) : runtime::kNullFar;
  if (block == runtime::kNullFar)
    runtime::out_of_memory(kOpenFilesLocation, static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size));
  return block;
}

class Opening {
 public:
  Opening(const char* module, const char* company, FileListEntry* list, int count)
      : module_(module), company_(company), list_(list), count_(count) {}

  int16_t run();

 private:
  FileBlock block(int i) const { return FileBlock(runtime::arena_data(blocks_) + i * bl::kSize); }
  int16_t fail(FailureKind kind, int16_t status, int16_t reported_number, int building);
  void release_blocks() {
    if (blocks_ != runtime::kNullFar) runtime::arena_free(blocks_);
    blocks_ = runtime::kNullFar;
  }
  int16_t load_dictionary();
  bool find_header(int entry, uint8_t* header, int32_t& low);
  bool build_descriptors(int entry, const uint8_t* header, int32_t header_record);
  int16_t resolve_directories();
  int16_t open_data_files();
  void open_journal();

  const char* module_;
  const char* company_;
  FileListEntry* list_;
  int count_;
  runtime::FarPtr blocks_ = runtime::kNullFar;
  int16_t dictionary_ = -1;
  files::FileHeader dictionary_header_;
  int16_t status_ = 0;
  int16_t work_path_code_ = -1;  // of the dictionary's last record, which names the work directory
};

int16_t Opening::fail(FailureKind kind, int16_t status, int16_t reported_number, int building) {
  if (reported_number < 0 && kind == FailureKind::DictionaryNotOpenable) return status;
  const std::string name = kind == FailureKind::FileNotOpenable
                               ? files::open_failure_name(module_, company_, std::abs(reported_number))
                               : files::open_failure_dictionary_name(module_, company_);
  storage_message(kOpenFilesLocation, status == -1 ? kNoPathStatus : status, name.c_str());
  if (reported_number >= 0) runtime::go_to_program("P00");
  if (kind == FailureKind::DictionaryUnreadable && building >= 0) block(building).release_buffers();
  release_blocks();
  return -1;
}

// Finds the header record of the entry's file (unless the previous entry named the
// same file, whose header is still in hand).
bool Opening::find_header(int entry, uint8_t* header, int32_t& low) {
  const auto number = static_cast<uint8_t>(std::abs(list_[entry].file_number));
  // `header` and `low` live in load_dictionary across entries, so a repeated file number needs no
  // second search. The kind must be 0 for the bytes to be a header record.
  if (entry > 0 && low > 0 && header[dl::kFileNumber] == number && header[dl::kRecordKind] == 0) return true;
  const uint8_t key[2] = {number, 0};
  // The search starts at the previous entry's header record, which is why the list must be in
  // ascending file number order: after file 4, file 3 lies below `low` and is not found. The key
  // is the number with record kind 0.
  const int32_t found = sorted_find(low, dictionary_header_.highest, key, 2, header, dl::kRecordLength, 0,
                                    dictionary_, kOpenFilesLocation, kNotInDictionaryStatus);
  if (found <= 0) {
    // The result is a record number when positive, 0 for no match, and a negated status when a
    // read failed.
    status_ = found == 0 ? kNotInDictionaryStatus : static_cast<int16_t>(-found);
    return false;
  }
  low = found;
  return true;
}

// Builds the entry's descriptors (and record buffer) from the field records that follow
// its header record. A record layout that leaves the file's buffers, or more entries
// than the header announced, makes the dictionary unreadable.
bool Opening::build_descriptors(int entry, const uint8_t* header, int32_t header_record) {
  const FileListEntry& item = list_[entry];
  const FileBlock target = block(entry);
  files::OpenFileSlot slot = target.slot();
  const uint16_t record_length = static_cast<uint16_t>(runtime::get_be16(header + dl::kRecordLengthField));
  const uint16_t field_count = static_cast<uint16_t>(runtime::get_be16(header + dl::kFieldCount));
  const bool data_file = header[dl::kFileKind] == kDataFileKind;
  const bool tracked = item.access != 1;
  const uint16_t saved_size = tracked ? static_cast<uint16_t>(runtime::get_be16(header + dl::kSavedSize)) : 0;

  // Descriptors or a record buffer larger than a layout's block can be come from a
  // damaged header, not from a shortage of memory.
  const uint32_t descriptor_bytes = (uint32_t{field_count} + 1) * descriptor_layout::kSize;
  const uint32_t buffer_bytes = data_file ? uint32_t{record_length} + saved_size : 0;
  if (descriptor_bytes > kLargestLayoutBlock || buffer_bytes > kLargestLayoutBlock) {
    status_ = kNotInDictionary;
    return false;
  }
  slot.descriptors = allocate_or_die(descriptor_bytes);
  target.set_slot(slot);
  if (data_file) target.set_record_buffer(allocate_or_die(buffer_bytes));
  const runtime::FarPtr record_area = target.record_buffer();
  const runtime::FarPtr saved_area = record_area + record_length;

  uint8_t* descriptors = runtime::arena_data(slot.descriptors);
  int built = 0;
  uint32_t record_offset = 0;
  uint32_t saved_offset = 0;
  uint8_t field_record[dl::kRecordLength];
  for (int32_t r = header_record + 1; r < dictionary_header_.highest; ++r) {
    const int16_t status = files::fs_read(field_record, r, dl::kRecordLength, dictionary_);
    if (status != 0) {
      status_ = status;
      return false;
    }
    if (field_record[dl::kFileNumber] != slot.file_number) break;
    int entries = static_cast<uint16_t>(runtime::get_be16(field_record + dl::kEntryCount));
    if (entries > dl::kMaxEntries) entries = dl::kMaxEntries;
    if (data_file && field_record[dl::kContinuation] == 0) {
      record_offset = 0;
      saved_offset = 0;
    }
    for (int e = 0; e < entries; ++e) {
      const uint8_t* field = field_record + dl::kEntries + e * dl::kEntrySize;
      const uint8_t length = field[dl::kEntryLength];
      const uint8_t key_class = field[dl::kEntryKeyClass];
      runtime::FarPtr data = runtime::kNullFar;
      runtime::FarPtr saved = runtime::kNullFar;
      uint8_t flag = kFlagNotTracked;
      if (built >= field_count) {
        status_ = kNotInDictionary;
        return false;
      }
      if (data_file) {
        // Every type's fields start at the start of the buffer and stay inside it.
        if (record_offset + length > record_length ||
            (record_offset != 0 && built > 0 &&
             FieldDescriptor(descriptors + (built - 1) * descriptor_layout::kSize).record_type() !=
                 field_record[dl::kRecordKind])) {
          status_ = kNotInDictionary;
          return false;
        }
        data = record_area + record_offset;
        record_offset += length;
        if (tracked && (key_class == 'P' || key_class == 'S')) {
          if (saved_offset + length > saved_size) {
            status_ = kNotInDictionary;
            return false;
          }
          saved = saved_area + saved_offset;
          saved_offset += length;
          flag = key_class == 'P' ? kFlagPrimary : kFlagUnchanged;
        }
      }
      FieldDescriptor(descriptors + built * descriptor_layout::kSize)
          .fill(static_cast<uint16_t>(runtime::get_be16(field + dl::kEntryFieldNumber)),
                field_record[dl::kRecordKind], field[dl::kEntryDataType], data, saved, length, flag);
      ++built;
    }
  }
  FieldDescriptor(descriptors + built * descriptor_layout::kSize).fill_end_marker();
  return true;
}

int16_t Opening::load_dictionary() {
  const std::string name = files::dictionary_file_name(module_, company_);
  std::string writable = name;
  int16_t status = files::fs_open(writable.data(), 0, &dictionary_);
  if (status == 0) status = header_read(dictionary_header_, dictionary_);
  if (status != 0) {
    if (dictionary_ >= 0) files::fs_close(dictionary_);
    return fail(FailureKind::DictionaryNotOpenable, status, list_[0].file_number, -1);
  }

  uint8_t header[dl::kRecordLength] = {};
  int32_t low = 1;
  for (int i = 0; i < count_; ++i) {
    const FileListEntry& item = list_[i];
    *item.handle = -1;
    if (!find_header(i, header, low)) {
      files::fs_close(dictionary_);
      return fail(FailureKind::NotInDictionary, status_, static_cast<int16_t>(std::abs(item.file_number)),
                  -1);
    }
    const FileBlock target = block(i);
    files::OpenFileSlot slot;
    std::memset(&slot, 0, sizeof slot);
    slot.record_length = static_cast<uint16_t>(runtime::get_be16(header + dl::kRecordLengthField));
    slot.file_number = header[dl::kFileNumber];
    slot.access = item.access;
    std::memcpy(slot.module_code, module_, 4);
    std::memcpy(slot.company_code, company_, 2);
    slot.file_kind = header[dl::kFileKind];
    std::memcpy(slot.index_refs, header + dl::kIndexRefs, sizeof slot.index_refs);
    target.set_slot(slot);
    target.set_record_buffer(runtime::kNullFar);
    target.set_path_code(header[dl::kPathCode]);
    target.prefix()[0] = '\0';
    if (!build_descriptors(i, header, low)) {
      files::fs_close(dictionary_);
      return fail(FailureKind::DictionaryUnreadable, status_, list_[0].file_number, i);
    }
  }
  // The last record names the work directory, where the station's undo journal lies.
  if (dictionary_header_.highest > 0 &&
      files::fs_read(header, dictionary_header_.highest, dl::kRecordLength, dictionary_) == 0) {
    work_path_code_ = header[dl::kPathCode];
  }
  files::fs_close(dictionary_);
  return 0;
}

// The station's journal in the work directory, and before anything reads the files,
// the rollback of what dead stations left there. A journal that cannot be had (another
// process of the same console holds it, or the work directory takes no file) leaves
// the program running without one, as before there were journals, and the operator is
// told so: a change cut off then stays half done.
void Opening::open_journal() {
  if (!station_journal_wanted() || work_path_code_ < 0 || change_under_way()) return;
  char prefix[files::kPathRecordSize + 1] = {};
  if (work_path_code_ != 0 && files::path_lookup(work_path_code_, prefix) != 0) return;
  prefix[files::kPathRecordSize] = '\0';
  if (open_station_journal(prefix, module_) != 0) {
    // A journal kept for a later try is open, and its own line said so.
    if (station_journal_path().empty()) say_no_station_journal();
    return;
  }
  roll_back_dead_station_journals(true);
}

// The path table is read once per run of files with the same path code.
int16_t Opening::resolve_directories() {
  // Starting from code 0 with an empty prefix means that files with path code 0 get no directory
  // and no lookup at the head of the list.
  uint8_t previous_code = 0;
  const char* previous_prefix = "";
  for (int i = 0; i < count_; ++i) {
    const FileBlock target = block(i);
    // Compared with the previous file alone: codes 1, 1, 2, 1 take three lookups.
    if (target.path_code() != previous_code) {
      char prefix[files::kPathRecordSize];
      const int16_t status = files::path_lookup(target.path_code(), prefix);
      if (status != 0) return fail(FailureKind::DictionaryUnreadable, status, list_[i].file_number, -1);
      std::memcpy(target.prefix(), prefix, files::kPathRecordSize);
      target.prefix()[files::kPathRecordSize] = '\0';
    } else {
      std::memmove(target.prefix(), previous_prefix, std::strlen(previous_prefix) + 1);
    }
    previous_code = target.path_code();
    previous_prefix = target.prefix();
  }
  return 0;
}

int16_t Opening::open_data_files() {
  for (int i = 0; i < count_; ++i) {
    const FileListEntry& item = list_[i];
    const FileBlock target = block(i);
    const files::OpenFileSlot slot = target.slot();
    std::string name = files::data_file_name(target.prefix(), module_, company_, slot.file_number);
    int16_t handle = -1;
    const int16_t status = files::fs_open(name.data(), item.open_mode, &handle);
    files::OpenFileSlot* open_slot = status == 0 ? files::open_file_slot(handle) : nullptr;
    if (status == 0 && open_slot == nullptr) files::fs_close(handle);
    if (open_slot == nullptr) {
      *item.handle = -1;
      return fail(FailureKind::FileNotOpenable, status != 0 ? status : kBadHandle, item.file_number, -1);
    }
    *item.handle = handle;
    *open_slot = slot;
    files::open_file_slot_filled();
    journal_file_opened(handle, name);
  }
  return 0;
}

int16_t Opening::run() {
  blocks_ = allocate_or_die(static_cast<uint32_t>(count_) * bl::kSize);
  int16_t status = load_dictionary();
  if (status == 0) status = resolve_directories();
  if (status == 0) status = open_data_files();
  // The open-file slots hold copies of all the blocks carry, so the blocks go once the
  // files are open (or the opening failed): a list opened and closed again for a while
  // leaves nothing behind in the arena.
  release_blocks();
  if (status == 0) open_journal();
  return status;
}

}  // namespace

int16_t open_files(const char* module, const char* company, FileListEntry* list) {
  int count = 0;
  while (list[count].file_number != 0) ++count;
  // An empty list succeeds without touching the dictionary.
  if (count == 0) return 0;
  Opening opening(module, company, list, count);
  return opening.run();
}

int16_t find_open_file(const char* module, const char* company, int16_t file_number) {
  const bool any_company = std::strcmp(company, "00") == 0;
  // Handles count from 1. When a file is open twice, the lowest matching handle is returned.
  for (int16_t handle = 1; handle <= files::kOpenFileSlots; ++handle) {
    const files::OpenFileSlot* slot = files::open_file_slot(handle);
    if (slot->file_number != file_number || std::strncmp(slot->module_code, module, 4) != 0) continue;
    if (any_company || std::strncmp(slot->company_code, company, 2) == 0) return handle;
  }
  return -1;
}

int16_t close_files(FileListEntry* list) {
  // Entries are closed by their handle; the file number serves just to end the list.
  for (FileListEntry* item = list; item->file_number != 0; ++item) {
    const int16_t handle = *item->handle;
    files::OpenFileSlot* slot = files::open_file_slot(handle);
    if (slot != nullptr) {
      const DescriptorList fields(slot->descriptors);
      // The first field starts at offset 0 of the record buffer, so its data pointer is the
      // address to free. It must be read before the descriptors are freed, as the slot does not
      // keep the buffer's address.
      if (slot->file_kind == kDataFileKind && fields.size() > 0 && fields[0].data() != runtime::kNullFar) {
        runtime::arena_free(fields[0].data());
      }
      if (slot->descriptors != runtime::kNullFar) runtime::arena_free(slot->descriptors);
      // Without the reset, find_open_file would go on matching the closed file and the slot would
      // point to freed blocks.
      files::reset_open_file_slot(*slot);
    }
    files::fs_close(handle);
  }
  return 0;
}

}  // namespace storage
