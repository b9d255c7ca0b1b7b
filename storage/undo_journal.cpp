// The station's undo journal and the change scope (see undo_journal.h).
#include "storage/undo_journal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "files/file_service.h"
#include "files/open_file_table.h"
#include "files/storage_messages.h"
#include "platform/dos_files.h"
#include "runtime/status.h"
#include "storage/record_file.h"
#include "storage/undo_journal_state.h"

namespace storage {
namespace jd = journal_detail;
namespace jl = journal_layout;
namespace {

// How long a station starting up waits for its journal while another process holds
// it (a station rolling back this console's journal of an earlier run).
constexpr auto kOwnWait = std::chrono::seconds(3);

std::string slot_codes(const files::OpenFileSlot& slot) {
  return std::string(slot.module_code, strnlen(slot.module_code, 4)) +
         std::string(slot.company_code, strnlen(slot.company_code, 2));
}

// The registered file of a handle, while its slot still names it.
const jd::OpenedFile* registered(int16_t handle) {
  auto& files = jd::opened_files();
  const auto found = files.find(handle);
  if (found == files.end()) return nullptr;
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  if (slot == nullptr || slot->file_number != found->second.file_number ||
      slot_codes(*slot) != found->second.codes) {
    return nullptr;
  }
  return &found->second;
}

int16_t status_of_errno() {
  return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? runtime::status::kDiskFull
                                                              : runtime::status::kShortTransfer;
}

void release_held(jd::StationJournal& j) {
  for (const int16_t handle : j.held) record_unlock(0, handle);
  j.held.clear();
}

void forget_change(jd::StationJournal& j) {
  j.file_ids.clear();
  j.taken.clear();
  j.part_failed = false;
}

bool empty_journal(jd::StationJournal& j) {
  if (!j.file.truncate(static_cast<int64_t>(jl::kHeaderSize))) return false;
  j.end = static_cast<int64_t>(jl::kHeaderSize);
  return true;
}

// The station's own change failed: its journal is rolled back now, through the code
// that rolls back a dead station's.
void roll_back_own(jd::StationJournal& j) {
  if (j.end > static_cast<int64_t>(jl::kHeaderSize)) {
    const std::vector<uint8_t> bytes = jd::read_whole(j.file, j.end);
    const JournalContent content = read_journal(bytes.data(), bytes.size());
    jd::RollbackSummary summary;
    std::map<uint8_t, int16_t> own;
    for (const auto& [handle, id] : j.file_ids) own[id] = handle;
    const int16_t status = bytes.empty() ? runtime::status::kShortTransfer
                                         : jd::roll_back_content(content, j.module, false, summary, &own);
    // A rollback that could not be finished keeps the journal for the next try.
    j.stuck = status != 0 || !empty_journal(j);
  }
  forget_change(j);
  release_held(j);
}

}  // namespace

namespace journal_detail {

std::map<int16_t, OpenedFile>& opened_files() {
  static std::map<int16_t, OpenedFile> files;
  return files;
}

int16_t handle_of_path(const std::string& path) {
  for (const auto& [handle, file] : opened_files())
    if (file.path == path && registered(handle) != nullptr) return handle;
  return -1;
}

StationJournal& station_journal() {
  static StationJournal journal;
  return journal;
}

std::vector<uint8_t> read_whole(const platform::PrivateFile& file, int64_t size) {
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.read_at(0, bytes.data(), bytes.size())) return {};
  return bytes;
}

}  // namespace journal_detail

std::string journal_file_name(const char* module_code, int16_t console) {
  char name[32];
  std::snprintf(name, sizeof name, "%.4s%02dUJ.DAT", module_code, static_cast<int>(console));
  return name;
}

int16_t open_station_journal(const std::string& work_prefix, const char* module_code) {
  jd::StationJournal& j = jd::station_journal();
  if (j.depth > 0) return 0;
  const int16_t console = files::fs_station();
  std::string directory;
  if (!platform::resolve_dos_path(work_prefix.empty() ? "." : work_prefix.c_str(), directory))
    return runtime::status::kNotFound;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  const std::string path = directory + journal_file_name(module_code, console);
  if (j.file.is_open() && j.path == path) return 0;
  close_station_journal();
  const char* sync = std::getenv("ZPAY_JOURNAL_SYNC");
  j.sync = sync != nullptr && sync[0] != '\0' && std::strcmp(sync, "0") != 0;
  if (!j.file.open(path, true)) return runtime::status::kAccessDenied;
  const auto give_up = std::chrono::steady_clock::now() + kOwnWait;
  while (!j.file.try_own()) {
    if (std::chrono::steady_clock::now() > give_up) {
      j.file.close();
      return runtime::status::kAccessDenied;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  j.path = path;
  j.prefix = directory;
  j.module.assign(module_code, strnlen(module_code, 4));
  j.console = console;
  // What an earlier run of this console left is rolled back before anything is read.
  const int64_t size = j.file.size();
  if (size > static_cast<int64_t>(jl::kHeaderSize)) {
    const std::vector<uint8_t> bytes = jd::read_whole(j.file, size);
    const JournalContent content = read_journal(bytes.data(), bytes.size());
    if (content.state == JournalState::Pending) {
      jd::RollbackSummary summary;
      const int16_t status = jd::roll_back_content(content, j.module, true, summary);
      jd::report_rollback(console, summary, status);
      if (status != 0) {
        // Kept for a later try; this run changes nothing meanwhile.
        j.stuck = true;
        j.end = size;
        return status;
      }
    }
  }
  uint8_t header[jl::kHeaderSize];
  write_journal_header(header, console);
  if (!j.file.write_at(0, header, sizeof header) || !empty_journal(j)) {
    close_station_journal();
    return status_of_errno();
  }
  j.stuck = false;
  return 0;
}

std::string station_journal_path() {
  const jd::StationJournal& j = jd::station_journal();
  return j.file.is_open() ? j.path : std::string();
}

void close_station_journal() {
  jd::StationJournal& j = jd::station_journal();
  j.file.close();
  j.path.clear();
  j.end = 0;
  j.stuck = false;
  forget_change(j);
}

void journal_file_opened(int16_t handle, const std::string& dos_name) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  std::string path;
  if (slot == nullptr || !platform::resolve_dos_path(dos_name.c_str(), path)) {
    jd::opened_files().erase(handle);
    return;
  }
  if (!path.empty() && path[0] != '/') {
    char* here = realpath(".", nullptr);
    if (here != nullptr) {
      path = std::string(here) + "/" + path;
      std::free(here);
    }
  }
  jd::opened_files()[handle] = {path, slot->file_number, slot_codes(*slot)};
}

namespace {
bool journal_wanted = true;
}  // namespace

void set_station_journal_wanted(bool wanted) {
  journal_wanted = wanted;
  if (!wanted) close_station_journal();
}
bool station_journal_wanted() {
  return journal_wanted;
}

bool change_under_way() {
  return jd::station_journal().depth > 0;
}

Change::Change() {
  jd::StationJournal& j = jd::station_journal();
  if (j.depth++ > 0) return;
  forget_change(j);
  if (!j.file.is_open()) return;
  // The station's own journal first: a rollback of its own that could not be finished.
  if (j.stuck) roll_back_own(j);
  jd::roll_back_dead_journals(false);
}

Change::~Change() {
  jd::StationJournal& j = jd::station_journal();
  if (!completed_) j.part_failed = true;
  if (--j.depth > 0) return;
  if (!completed_) roll_back_own(j);
}

int16_t Change::complete() {
  jd::StationJournal& j = jd::station_journal();
  completed_ = true;
  if (j.depth > 1) return 0;
  if (j.part_failed) {
    // A part that failed cannot be completed by its caller.
    completed_ = false;
    return runtime::status::kShortTransfer;
  }
  if (j.end > static_cast<int64_t>(jl::kHeaderSize)) {
    if (j.sync) {
      for (const auto& [handle, id] : j.file_ids) {
        if (platform::dos_sync(handle) != 0) {
          completed_ = false;
          return record_error(runtime::status::kShortTransfer, handle);
        }
      }
    }
    if (!empty_journal(j)) {
      completed_ = false;
      // The change is taken back when its scope ends; the journal names itself.
      return files::storage_message(kRecordErrorLocation, status_of_errno(),
                                    journal_file_name(j.module.c_str(), j.console).c_str());
    }
  }
  forget_change(j);
  release_held(j);
  return 0;
}

void Change::roll_back() {
  jd::StationJournal& j = jd::station_journal();
  j.part_failed = true;
  if (j.depth == 1) roll_back_own(j);
}

int16_t journal_before_write(int16_t handle, int32_t record, uint16_t size, const uint8_t* current) {
  jd::StationJournal& j = jd::station_journal();
  if (j.depth == 0 || !j.file.is_open()) return 0;
  if (j.stuck) return runtime::status::kShortTransfer;
  const jd::OpenedFile* opened = registered(handle);
  if (opened == nullptr || record < 0) return 0;
  // Computed in 32 bits, as the file service computes the offset it will write at.
  const uint32_t offset_in_file = static_cast<uint32_t>(record) * size;
  const int64_t offset = offset_in_file;
  if (!j.taken.insert({handle, offset, size}).second) return 0;

  std::vector<uint8_t> entries;
  uint8_t file_id = 0;
  bool new_file = false;
  if (const auto id = j.file_ids.find(handle); id != j.file_ids.end()) {
    file_id = id->second;
  } else {
    if (j.file_ids.size() >= 255) return runtime::status::kShortTransfer;
    const files::OpenFileSlot* slot = files::open_file_slot(handle);
    JournalFile file;
    file.id = static_cast<uint8_t>(j.file_ids.size() + 1);
    file.record_length = slot->record_length;
    // A record file has a data dictionary's record types; an index has key segments only.
    file.kind = slot->file_kind == 'M' ? jl::kDataFileKind : jl::kIndexFileKind;
    file.path = opened->path;
    append_file_entry(entries, file);
    file_id = file.id;
    new_file = true;
  }
  std::vector<uint8_t> before(size);
  int32_t got = size;
  if (current != nullptr) {
    std::memcpy(before.data(), current, size);
  } else {
    got = platform::dos_read_at(handle, static_cast<int32_t>(offset), before.data(), size,
                                platform::LockTest::Skip);
  }
  if (got < 0) {
    // What cannot be kept cannot be written over.
    j.taken.erase({handle, offset, size});
    j.part_failed = true;
    return runtime::status::kShortTransfer;
  }
  // Beyond the end of the file there is nothing to keep (a record file never grows).
  const auto kept = static_cast<uint16_t>(got);
  append_image_entry(entries, file_id, static_cast<uint32_t>(offset), before.data(), kept);
  if (!j.file.write_at(j.end, entries.data(), entries.size()) || (j.sync && !j.file.sync())) {
    j.taken.erase({handle, offset, size});
    j.part_failed = true;
    return status_of_errno();
  }
  // The file counts as defined only once its entry is in the journal.
  if (new_file) j.file_ids.emplace(handle, file_id);
  j.end += static_cast<int64_t>(entries.size());
  return 0;
}

bool hold_until_change_ends(int16_t handle) {
  jd::StationJournal& j = jd::station_journal();
  if (j.depth == 0) return false;
  j.held.insert(handle);
  return true;
}

}  // namespace storage
