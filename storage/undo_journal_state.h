// What the undo journal and its recovery share inside storage: the station's journal
// with the change under way, the files storage opened (by handle, with their Linux
// paths), and the rollback of a journal's content that both the station's own failed
// change and the recovery of a dead station's journal go through.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/private_file.h"
#include "storage/undo_journal_layout.h"

namespace storage::journal_detail {

struct OpenedFile {
  std::string path;  // Linux path
  uint8_t file_number = 0;
  std::string codes;  // module and company code, as the slot holds them
};

// The files storage opened, by handle. An entry counts only while the handle's
// open-file slot still names the same file.
std::map<int16_t, OpenedFile>& opened_files();
// The handle of this process that has the file at `path` open, or -1.
int16_t handle_of_path(const std::string& path);

struct StationJournal {
  platform::PrivateFile file;
  std::string path;
  std::string prefix;  // the work directory, with its separator
  std::string module;
  int16_t console = -1;
  int64_t end = 0;  // where the next entry goes
  int depth = 0;
  bool part_failed = false;
  bool stuck = false;  // a rollback of its own could not be finished
  bool sync = false;
  std::map<int16_t, uint8_t> file_ids;                     // by handle
  std::set<std::tuple<int16_t, int64_t, uint16_t>> taken;  // ranges already imaged
  std::set<int16_t> held;                                  // handles whose record 0 is held
};
StationJournal& station_journal();

struct RollbackSummary {
  int images = 0;
  int files = 0;
  std::vector<std::string> recounted;  // names of files whose counts were put right
};

// Writes the images back, last first, then recounts the header counts of the record
// files whose header the change wrote. With `take_locks`, every range is locked first
// (waiting a while for a station that holds one); the station's own failed change
// already holds what it needs. Files this process has open are written through their
// handles (so the locks this process holds are its own), others are opened for the
// rollback and closed after. 0, or a status (nothing is certain to be whole then).
// `own_handles`, for the station's own change, names the handle each file id was
// written through (a process may have one file open twice, and a lock one handle holds
// keeps the other out).
// Only data and index files of `module` are written, and no image beyond a file's
// end: anything else fails the rollback, which then writes nothing.
int16_t roll_back_content(const JournalContent& content, const std::string& module, bool take_locks,
                          RollbackSummary& summary, const std::map<uint8_t, int16_t>* own_handles = nullptr);

// The journal's bytes from a private file, up to `size` (0 when it cannot be read).
std::vector<uint8_t> read_whole(const platform::PrivateFile& file, int64_t size);

// Rolls back the journals of stations that died; with `thorough`, every console's file
// is looked for, else files not yet seen are looked for at most once a second.
void roll_back_dead_journals(bool thorough);

// The one line of a rollback, to the reporter.
void report_rollback(int16_t console, const RollbackSummary& summary, int16_t status);

}  // namespace storage::journal_detail
