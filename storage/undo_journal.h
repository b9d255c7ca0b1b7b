// The station's undo journal: what makes a change of the company's files whole or not
// at all, across an I/O error and across the death of the station.
//
// A change is a scope (`Change`): a record add, put or delete with its keys and header
// counts, one employee of an automatic posting, one posted line with its header's
// totals, a new posting header. Before the change writes a byte range of a company
// file, the range as it stands goes into the journal (journal_before_write); when the
// change is complete the journal is cut back to its header. A change that ends without
// being complete (an I/O error, a failure the caller returns) is rolled back at once
// from the journal, through the same code that rolls back the journal of a station
// that died. Changes nest: an add inside an employee's posting belongs to the posting,
// and only the outermost scope completes or rolls back.
//
// While a change runs, the header region of every record file it adds to or deletes
// from (record 0) and node 0 of every index it changes stay locked until it ends, so
// no other station changes those bytes in between and the images are exact when they
// are written back.
//
// The station holds the lock of its own journal for as long as the program runs; the
// kernel lets it go when the process dies. A journal that holds entries and whose lock
// nobody holds belongs to a station that died in the middle of a change: it is rolled
// back (undo_recovery.h) by the next program that opens the company's files, or by a
// running station before it takes the locks of a change.
//
// Durability: with ZPAY_JOURNAL_SYNC=1 each image is forced to the disk before the
// write it precedes, and the changed files are forced to the disk before the journal
// is emptied; without it, what the kernel holds survives the process (a kill), not a
// power failure.
#pragma once

#include <cstdint>
#include <string>

namespace storage {

class Change {
 public:
  // Begins a change, or joins the one under way. The outermost begin first rolls back
  // the journals of dead stations.
  Change();
  // A change that was not completed is rolled back (outermost scope only).
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;
  // The change is whole: the outermost scope empties the journal and releases the
  // locks the change held. Inner scopes only mark their part done. Returns 0, or the
  // status of a journal or sync failure, in which case the change is rolled back.
  int16_t complete();
  // The change cannot be finished: the outermost scope rolls it back now (the caller
  // then reads what it needs again); an inner scope leaves that to the outermost.
  void roll_back();

 private:
  bool completed_ = false;
};

// Whether a change is under way in this process.
bool change_under_way();

// Called before `size` bytes are written at record × size of a file that storage
// opened: keeps the range's image in the journal (once per range and change). 0, or
// the status that the write must fail with (the journal could not be written).
// `current`, when given, holds the range's bytes as they stand in the file (a node the
// index operation read under its lock), which saves reading them again.
int16_t journal_before_write(int16_t handle, int32_t record, uint16_t size, const uint8_t* current = nullptr);

// For the lock on record 0 (a record file's header region, an index's node 0): true
// when a change is under way, which now holds it until it ends (the caller leaves it
// locked); false when the caller releases it itself.
bool hold_until_change_ends(int16_t handle);

// A file storage opened (open_files): its Linux path, so that an image names it.
void journal_file_opened(int16_t handle, const std::string& dos_name);

// Where this process keeps its journal: the work directory (with its trailing
// separator) and the module code of the files it opens. Opens (creating) the journal
// and takes its lock. 0, or a status; a program whose journal cannot be opened or is
// held by another process of the same console runs without one.
int16_t open_station_journal(const std::string& work_prefix, const char* module_code);
// The journal's Linux path, empty when there is none.
std::string station_journal_path();
// "%s%02dUJ.DAT" of a module code and a console.
std::string journal_file_name(const char* module_code, int16_t console);
// A tool that is no station (the maintenance check, the installation kit) keeps no
// journal: open_files then neither opens one nor rolls anything back.
void set_station_journal_wanted(bool wanted);
bool station_journal_wanted();
// Closes the journal (tests; a process lets it go when it ends).
void close_station_journal();

}  // namespace storage
