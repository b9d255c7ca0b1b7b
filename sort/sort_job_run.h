// One job of the sort, from opening its data file to closing it: the runs (phase 1
// reads the records one by one into elements of key and record number, phase 2 sorts
// them in memory, phase 3 appends them to the run file), the merge levels (phase 4),
// and putting the records in order (straight from the last merge in whole-record
// mode; otherwise phase 5 copies the data records in element order into the record
// file and phase 6 copies them back). Everything happens in the one block given; the
// three temporary files are open and empty. What is shown on the way (each phase, and
// how many records it is through) goes to the caller's SortProgress, so this core
// knows nothing of the console.
//
// A job that fails once it has begun writing into the data file puts every record of
// the range back where it was (the temporary files hold each one with its place), so
// the data file is left sorted or as it was, never a mix; one that cannot be put back
// is deleted.
#pragma once

#include <cstdint>

#include "sort/sort_job.h"

namespace sort {

// The lines a job shows.
class SortProgress {
 public:
  virtual ~SortProgress() = default;
  // A phase starts: run `run` of `of` (runs in phases 1 to 3, groups of all levels in
  // phase 4), or, when `of` is 0, the phase works on all `count` records.
  virtual void status(int phase, int32_t run, int32_t of, int32_t count) = 0;
  // How far the phase under way is through the job: `done` of its `count` records
  // (read in phases 1 to 3, merged in each level of phase 4, put in order in phases 5
  // and 6), told every progress_step(count) records and at the phase's last.
  virtual void advanced(int32_t /*done*/, int32_t /*count*/) {}
  virtual void open_failed(const char* data_file, int16_t status) = 0;
  virtual void read_failed(int32_t record, int16_t status) = 0;
  // A write into `file` failed (the data file's handle, or one of the temporary files').
  virtual void write_failed(int16_t status, int16_t file) = 0;
  // A failed job's data file, part rewritten, could not be put back as it was, and
  // was deleted.
  virtual void put_back_failed(const char* data_file, int16_t status) = 0;
  // A job the block cannot hold, or whose key lies outside its record.
  virtual void unusable_job(const SortJob& job) = 0;
};

// Records between two counts of SortProgress::advanced: every 1024, and for a job of
// more than 16 times that, every sixteenth of the job. A clerk sees the sort move
// while the screen costs it nothing: a pass is counted 16 times at most, however fast.
constexpr int32_t kProgressStep = 1024;
constexpr int32_t kProgressParts = 16;
constexpr int32_t progress_step(int32_t count) {
  const int32_t part = count / kProgressParts + (count % kProgressParts != 0 ? 1 : 0);
  return part > kProgressStep ? part : kProgressStep;
}

struct SortTempFiles {
  int16_t run = -1;     // SORT0nn.DAT
  int16_t merge = -1;   // SORT1nn.DAT
  int16_t record = -1;  // SORT2nn.DAT
};

enum class JobEnd : uint8_t { Sorted, TooFewRecords, Failed };

// Runs `job` in `block` (block_size bytes; the record buffer and the sort area). The
// temporary files are written from their start; what an earlier job left behind that
// is never read.
JobEnd run_sort_job(const SortJob& job, uint8_t* block, uint16_t block_size, const SortTempFiles& temp,
                    SortProgress& progress);

}  // namespace sort
