// Rolling back undo journals: a station's own failed change and the journals of dead
// stations (see undo_recovery.h and undo_journal.h).
#include "storage/undo_recovery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "files/host_checks.h"
#include "files/record_file_header.h"
#include "files/storage_messages.h"
#include "platform/dos_files.h"
#include "runtime/message_location.h"
#include "runtime/status.h"
#include "storage/storage_repair.h"
#include "storage/undo_journal.h"
#include "storage/undo_journal_state.h"

namespace storage {
namespace jd = journal_detail;
namespace jl = journal_layout;
namespace {

using files::kConsoles;
constexpr runtime::MessageLocation kRecoveryLocation{0};
constexpr int16_t kRecoveryMessage = 251;
constexpr int16_t kNoJournalMessage = 252;
// How long a rollback waits for a range that a live station holds locked.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPause = std::chrono::milliseconds(5);
// The cheap look tries again to open the consoles' journals it has not found only when
// a name in the work directory was made or removed since its last try (the
// directory's modification time moved). A journal made in the same tick of the file
// system's clock as a change just before the last look would wait for the next change
// of the directory or the next program's start.

void show_line(const std::string& line) {
  files::storage_message(kRecoveryLocation, kRecoveryMessage, line.c_str());
}
RecoveryReporter reporter = show_line;

struct Lock {
  int16_t handle;
  uint32_t offset;
  uint32_t length;
};

// A file of the journal, as this process reaches it.
struct Target {
  int16_t handle = -1;
  bool opened_here = false;
  uint16_t record_length = 0;
  uint8_t kind = 0;
  std::string path;
  bool header_written = false;
};

bool lock_waiting(int16_t handle, uint32_t offset, uint32_t length) {
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (platform::dos_lock_region(handle, offset, length) != 0) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(kLockPause);
  }
  return true;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "%4s%2s%02d.DAT" of the module, any company and file number, in any case: the names
// of the files open_files opens.
bool company_file_name(const std::string& name, const std::string& module) {
  if (name.size() != 12 || module.size() != 4) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (size_t i = 0; i < 4; ++i)
    if (upper(name[i]) != upper(module[i])) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return digit(name[6]) && digit(name[7]) && upper(name[8]) == '.' && upper(name[9]) == 'D' &&
         upper(name[10]) == 'A' && upper(name[11]) == 'T';
}

// The consoles' journals of one work directory, kept open between looks.
struct Directory {
  std::string prefix;
  std::string module;
  std::array<platform::PrivateFile, kConsoles> files;
  platform::PrivateFile directory;
  int64_t seen_modified = -1;  // the directory's time at the last look for new journals
};

// Whether journals not yet found are looked for on this look.
bool look_for_new_journals(Directory& d, bool thorough) {
  if (!d.directory.is_open()) d.directory.open_directory(d.prefix.empty() ? "." : d.prefix);
  const int64_t modified = d.directory.modified();
  const bool look = thorough || modified < 0 || modified != d.seen_modified;
  if (look) d.seen_modified = modified;
  return look;
}

Directory& station_directory() {
  static Directory directory;
  return directory;
}

std::string journal_path(const Directory& d, int console) {
  return d.prefix + journal_file_name(d.module.c_str(), static_cast<int16_t>(console));
}

// Rolls back one console's journal if it is a dead station's: 1 when it was, 0 when
// there was nothing to do, minus a status when it could not be.
int roll_back_one(Directory& d, int console, bool look_for_new) {
  platform::PrivateFile& file = d.files[console];
  if (!file.is_open()) {
    if (!look_for_new) return 0;
    if (!file.open(journal_path(d, console), false)) return 0;
  }
  if (file.size() <= static_cast<int64_t>(jl::kHeaderSize)) return 0;
  // A live station holds its own; a station rolling it back holds it too.
  if (file.owned_elsewhere() || !file.try_own()) return 0;
  int result = 0;
  const int64_t size = file.size();
  const std::vector<uint8_t> bytes = jd::read_whole(file, size);
  const JournalContent content = read_journal(bytes.data(), bytes.size());
  if (content.state == JournalState::Pending) {
    jd::RollbackSummary summary;
    const int16_t status = jd::roll_back_content(content, d.module, true, summary);
    if (status == 0 && !file.truncate(static_cast<int64_t>(jl::kHeaderSize))) {
      jd::report_rollback(static_cast<int16_t>(console), summary, runtime::status::kShortTransfer);
      result = -runtime::status::kShortTransfer;
    } else {
      jd::report_rollback(static_cast<int16_t>(console), summary, status);
      result = status == 0 ? 1 : -status;
    }
  } else if (content.state == JournalState::Empty && (bytes.size() > 0 || content.torn)) {
    // Nothing to take back: bytes left behind an empty header, or only an entry cut
    // short, whose write it was to precede never happened.
    file.truncate(static_cast<int64_t>(jl::kHeaderSize));
  }
  file.disown();
  return result;
}

}  // namespace

namespace journal_detail {

int16_t roll_back_content(const JournalContent& content, const std::string& module, bool take_locks,
                          RollbackSummary& summary, const std::map<uint8_t, int16_t>* own_handles) {
  std::vector<Target> targets(256);
  std::vector<Lock> locks;
  int16_t status = 0;
  for (const JournalFile& file : content.files) {
    Target& t = targets[file.id];
    // A journal writes back only into a data or index file of the module (whatever
    // its bytes say, a planted journal names no other file).
    if (!company_file_name(base_name(file.path), module)) {
      status = runtime::status::kNotFound;
      break;
    }
    t.path = file.path;
    t.record_length = file.record_length;
    t.kind = file.kind;
    if (own_handles != nullptr) {
      const auto own = own_handles->find(file.id);
      if (own != own_handles->end()) t.handle = own->second;
    }
    if (t.handle < 0) t.handle = handle_of_path(file.path);
    if (t.handle < 0) {
      t.handle = platform::dos_open(file.path.c_str(), platform::DosShare::DenyNone);
      if (t.handle < 0) {
        status = runtime::status::kNotFound;
        break;
      }
      t.opened_here = true;
    }
  }
  // Every image lies inside its file: a record file never grows.
  for (const JournalImage& image : content.images) {
    if (status != 0) break;
    const Target& t = targets[image.file];
    const int64_t end = platform::dos_seek(t.handle, 0, platform::SeekFrom::End);
    if (end < 0 || int64_t{image.offset} + static_cast<int64_t>(image.bytes.size()) > end) {
      status = runtime::status::kBadRecordNumber;
    }
  }
  if (status == 0 && take_locks) {
    for (const JournalImage& image : content.images) {
      const Target& t = targets[image.file];
      if (image.bytes.empty()) continue;
      // A range this process holds already (the employee a station has chosen) is its
      // own lock: taking and letting go of it again would release it.
      if (platform::dos_holds_region(t.handle, image.offset, static_cast<uint32_t>(image.bytes.size())))
        continue;
      if (!lock_waiting(t.handle, image.offset, static_cast<uint32_t>(image.bytes.size()))) {
        status = runtime::status::kLocked;
        break;
      }
      locks.push_back({t.handle, image.offset, static_cast<uint32_t>(image.bytes.size())});
    }
  }
  if (status == 0) {
    for (auto image = content.images.rbegin(); image != content.images.rend(); ++image) {
      Target& t = targets[image->file];
      if (image->bytes.empty()) continue;
      const auto count = static_cast<uint16_t>(image->bytes.size());
      if (platform::dos_write_at(t.handle, static_cast<int32_t>(image->offset), image->bytes.data(), count,
                                 platform::LockTest::Test) != count) {
        status = runtime::status::kShortTransfer;
        break;
      }
      ++summary.images;
      if (image->offset == 0 && t.kind == jl::kDataFileKind) t.header_written = true;
    }
  }
  if (status == 0) {
    for (const JournalFile& file : content.files) {
      Target& t = targets[file.id];
      ++summary.files;
      if (!t.header_written) continue;
      bool changed = false;
      status = recount_record_file(t.handle, t.record_length, changed);
      if (status != 0) break;
      if (changed) summary.recounted.push_back(base_name(t.path));
    }
  }
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    platform::dos_unlock_region(lock->handle, lock->offset, lock->length);
  }
  for (const Target& t : targets)
    if (t.opened_here) platform::dos_close(t.handle);
  return status;
}

void report_rollback(int16_t console, const RollbackSummary& summary, int16_t status) {
  char line[200];
  if (status != 0) {
    std::snprintf(line, sizeof line,
                  "Unfinished change of station %d NOT taken back (status %d): it is kept for a later try",
                  static_cast<int>(console), static_cast<int>(status));
  } else {
    std::string counts;
    for (const std::string& name : summary.recounted)
      counts += (counts.empty() ? "; counts put right in " : ", ") + name;
    std::snprintf(line, sizeof line,
                  "Unfinished change of station %d taken back: %d records in %d files restored%s",
                  static_cast<int>(console), summary.images, summary.files, counts.c_str());
  }
  if (reporter != nullptr) reporter(line);
}

void roll_back_dead_journals(bool thorough) {
  roll_back_dead_station_journals(thorough);
}

}  // namespace journal_detail

void say_no_station_journal() {
  files::storage_message(kRecoveryLocation, kNoJournalMessage);
}

void set_recovery_reporter(RecoveryReporter r) {
  reporter = r != nullptr ? r : show_line;
}

void roll_back_dead_station_journals(bool thorough) {
  const jd::StationJournal& j = jd::station_journal();
  if (!j.file.is_open()) return;
  if (thorough && j.depth > 0) return;
  Directory& d = station_directory();
  if (d.prefix != j.prefix || d.module != j.module) {
    for (auto& file : d.files) file.close();
    d.directory.close();
    d.seen_modified = -1;
    d.prefix = j.prefix;
    d.module = j.module;
  }
  const bool look_for_new = look_for_new_journals(d, thorough);
  for (int console = 0; console < kConsoles; ++console) {
    if (console == j.console) continue;
    roll_back_one(d, console, look_for_new);
  }
}

std::vector<JournalFinding> find_journals(const std::string& work_prefix, const char* module_code) {
  std::vector<JournalFinding> found;
  std::string directory;
  if (!platform::resolve_dos_path(work_prefix.empty() ? "." : work_prefix.c_str(), directory)) return found;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  for (int console = 0; console < kConsoles; ++console) {
    const std::string name = journal_file_name(module_code, static_cast<int16_t>(console));
    platform::PrivateFile file;
    if (!file.open(directory + name, false)) continue;
    const std::vector<uint8_t> bytes = jd::read_whole(file, file.size());
    const JournalContent content = read_journal(bytes.data(), bytes.size());
    JournalFinding finding;
    finding.console = static_cast<int16_t>(console);
    finding.name = name;
    finding.pending = content.state == JournalState::Pending;
    finding.foreign = content.state == JournalState::Foreign;
    finding.live = file.owned_elsewhere();
    found.push_back(finding);
  }
  return found;
}

int roll_back_journals_in(const std::string& work_prefix, const char* module_code) {
  Directory d;
  std::string directory;
  if (!platform::resolve_dos_path(work_prefix.empty() ? "." : work_prefix.c_str(), directory)) return 0;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  d.prefix = directory;
  d.module = module_code;
  int rolled = 0;
  for (int console = 0; console < kConsoles; ++console) {
    const int result = roll_back_one(d, console, true);
    if (result < 0) return result;
    rolled += result;
  }
  return rolled;
}

}  // namespace storage
