// One job of the sort (see sort_job_run.h).
#include "sort/sort_job_run.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "files/file_service.h"
#include "sort/element_sort.h"
#include "sort/key_compare.h"
#include "sort/run_merge.h"
#include "sort/sort_plan.h"

namespace sort {
namespace {

constexpr int16_t kExclusive = 1;

int32_t byte_offset(int64_t position, uint16_t element) {
  return static_cast<int32_t>(static_cast<uint32_t>(position * element));
}

// The record number an element carries in its last four bytes.
int32_t record_of(const uint8_t* element, uint16_t element_size) {
  int32_t record;
  std::memcpy(&record, element + element_size - sizeof record, sizeof record);
  return record;
}

class JobRun {
 public:
  JobRun(const SortJob& job, uint8_t* block, const SortPlan& plan, const KeyCompare& compare, int16_t data,
         const SortTempFiles& temp, SortProgress& progress)
      : job_(job),
        key_offset_(job.key_offset < 0 ? 0 : job.key_offset),
        whole_records_(job.key_offset >= 0 && job.key_length == job.record_length && job.key_offset == 0),
        record_(block),
        area_(block + plan.record_buffer),
        plan_(plan),
        compare_(compare),
        data_(data),
        temp_(temp),
        progress_(progress) {}

  bool sort() {
    for (int32_t run = 0; run < plan_.runs; ++run) {
      if (!make_run(run)) return false;
    }
    int16_t sorted = temp_.run;
    if (!merge_levels(sorted)) return false;
    if (whole_records_) {
      if (!plan_.levels.empty()) return true;
      originals_ = sorted;
      return copy_elements_to_data(sorted);
    }
    if (!gather_records(sorted)) return false;
    originals_ = sorted;
    originals_in_record_file_ = true;
    return copy_records_back();
  }

  // Whether the data file has been written to (so a failure may have left it part
  // sorted).
  bool data_written() const { return originals_ >= 0; }

  // Writes every record of the range back where it was before the sort, into `data`
  // (the data file open again): each element of the originals file names a record's
  // place, and holds the record itself or, past phase 5, the position of its copy in
  // the record file. 0 or the status of the read or write that failed.
  int16_t put_back(int16_t data) {
    int16_t failed = 0;
    each_element(
        originals_,
        [&](const uint8_t* element, int32_t position) {
          const uint8_t* record = element;
          if (originals_in_record_file_) {
            failed = files::fs_read(record_, position, job_.record_length, temp_.record);
            record = record_;
          }
          if (failed == 0)
            failed = files::fs_write(record, record_of(element, plan_.element), job_.record_length, data);
          return failed == 0;
        },
        &failed);
    return failed;
  }

 private:
  void status(int phase, int32_t run, int32_t of) { progress_.status(phase, run, of, plan_.count); }
  // Tells the progress of the phase's `done` records every step of them and at the
  // last.
  void advanced(int64_t done) {
    if (done % progress_step_ == 0 || done == plan_.count)
      progress_.advanced(static_cast<int32_t>(done), plan_.count);
  }
  void run_status(int phase, int32_t run) {
    if (plan_.runs > 1) {
      status(phase, run + 1, plan_.runs);
    } else {
      status(phase, 0, 0);
    }
  }
  bool read_failed(int32_t record, int16_t status) {
    progress_.read_failed(record, status);
    return false;
  }
  bool write_failed(int16_t status, int16_t file) {
    progress_.write_failed(status, file);
    return false;
  }

  // Phases 1 to 3 of run `run`.
  bool make_run(int32_t run) {
    const int64_t start = int64_t{run} * plan_.run_elements;
    const auto elements = static_cast<int32_t>(std::min<int64_t>(plan_.run_elements, plan_.count - start));
    const uint16_t e = plan_.element;
    run_status(1, run);
    for (int32_t i = 0; i < elements; ++i) {
      const auto record = static_cast<int32_t>(job_.first_record + start + i);
      uint8_t* element = area_ + static_cast<ptrdiff_t>(i) * e;
      // A whole record is its key: it is read straight into its element.
      uint8_t* into = whole_records_ ? element : record_;
      if (int16_t s = files::fs_read(into, record, job_.record_length, data_); s != 0)
        return read_failed(record, s);
      if (!whole_records_) std::memcpy(element, record_ + key_offset_, job_.key_length);
      std::memcpy(element + e - sizeof record, &record, sizeof record);
      advanced(start + i + 1);
    }
    run_status(2, run);
    with_element_order(compare_, [&](const auto& order) { sort_elements(area_, elements, e, order); });
    run_status(3, run);
    int16_t s = files::fs_seek(temp_.run, byte_offset(start, e));
    if (s == 0) s = files::fs_write(area_, -1, static_cast<uint16_t>(elements * e), temp_.run);
    return s == 0 || write_failed(s, temp_.run);
  }

  // Phase 4: every level, each group from the input file into the output file, which
  // then change roles; the last level of whole-record mode writes into the data file.
  // `sorted` ends as the file that holds the sorted elements.
  bool merge_levels(int16_t& sorted) {
    const int32_t total = plan_.total_groups();
    if (total <= 1) status(4, 0, 0);
    int16_t input = temp_.run;
    int16_t output = temp_.merge;
    int32_t counted = 0;
    for (size_t l = 0; l < plan_.levels.size(); ++l) {
      const MergeLevel& level = plan_.levels[l];
      const bool last = l + 1 == plan_.levels.size();
      const MergeTarget target = last && whole_records_
                                     ? MergeTarget{data_, job_.first_record, job_.record_length}
                                     : MergeTarget{output, 0, plan_.element};
      // The last level's input holds every record with its place: what a failed
      // write into the data file is put back from.
      if (last && whole_records_) originals_ = input;
      const int64_t group_elements = level.run_elements * level.runs_per_group;
      for (int32_t g = 0; g < level.groups; ++g) {
        if (total > 1) status(4, ++counted, total);
        MergeGroup group;
        group.first_element = g * group_elements;
        group.runs = std::min(level.runs_per_group, level.runs - g * level.runs_per_group);
        group.run_elements = level.run_elements;
        group.end = std::min<int64_t>(group.first_element + group_elements, plan_.count);
        MergeFailure failure;
        if (merge_group(area_, plan_.area, plan_.element, compare_, input, group, target, failure,
                        [this](int64_t merged) { advanced(merged); }) != 0) {
          return failure.reading ? read_failed(failure.position, failure.status)
                                 : write_failed(failure.status, target.handle);
        }
      }
      sorted = output;
      std::swap(input, output);
    }
    return true;
  }

  // Reads elements [position, position + count) of `file` into the sort area.
  int16_t read_elements(int16_t file, int64_t position, int32_t count) {
    int16_t s = files::fs_seek(file, byte_offset(position, plan_.element));
    return s != 0 ? s : files::fs_read(area_, -1, static_cast<uint16_t>(count * plan_.element), file);
  }

  // Each element of `file`, in order, in the sort area: visit(element, position). A
  // failed read is shown, or, with `read_status`, only kept there.
  template <typename Visit>
  bool each_element(int16_t file, const Visit& visit, int16_t* read_status = nullptr) {
    for (int64_t position = 0; position < plan_.count; position += plan_.run_elements) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(plan_.run_elements, plan_.count - position));
      if (int16_t s = read_elements(file, position, count); s != 0) {
        if (read_status != nullptr) {
          *read_status = s;
          return false;
        }
        return read_failed(static_cast<int32_t>(position), s);
      }
      for (int32_t i = 0; i < count; ++i) {
        if (!visit(area_ + static_cast<ptrdiff_t>(i) * plan_.element, static_cast<int32_t>(position + i))) {
          return false;
        }
      }
    }
    return true;
  }

  // Whole-record mode with a single run: the run file's elements into the data file.
  bool copy_elements_to_data(int16_t sorted) {
    return each_element(sorted, [this](const uint8_t* element, int32_t position) {
      int16_t s = files::fs_write(element, job_.first_record + position, job_.record_length, data_);
      if (s != 0) return write_failed(s, data_);
      advanced(int64_t{position} + 1);
      return true;
    });
  }

  // Phase 5: the data records in element order into the record file.
  bool gather_records(int16_t sorted) {
    status(5, 0, 0);
    return each_element(sorted, [this](const uint8_t* element, int32_t position) {
      const int32_t record = record_of(element, plan_.element);
      if (int16_t s = files::fs_read(record_, record, job_.record_length, data_); s != 0) {
        return read_failed(record, s);
      }
      int16_t s = files::fs_write(record_, position, job_.record_length, temp_.record);
      if (s != 0) return write_failed(s, temp_.record);
      advanced(int64_t{position} + 1);
      return true;
    });
  }

  // Phase 6: the record file back into the data file from the first record on.
  bool copy_records_back() {
    status(6, 0, 0);
    for (int32_t position = 0; position < plan_.count; ++position) {
      if (int16_t s = files::fs_read(record_, position, job_.record_length, temp_.record); s != 0) {
        return read_failed(position, s);
      }
      if (int16_t s = files::fs_write(record_, job_.first_record + position, job_.record_length, data_);
          s != 0) {
        return write_failed(s, data_);
      }
      advanced(int64_t{position} + 1);
    }
    return true;
  }

  const SortJob& job_;
  const uint16_t key_offset_;
  const bool whole_records_;
  uint8_t* record_;
  uint8_t* area_;
  const SortPlan& plan_;
  const KeyCompare& compare_;
  int16_t data_;
  const SortTempFiles& temp_;
  SortProgress& progress_;
  const int32_t progress_step_ = progress_step(plan_.count);
  // The file whose elements say where each record of the range was (-1 until the
  // data file is first written), and whether the records are in the record file.
  int16_t originals_ = -1;
  bool originals_in_record_file_ = false;
};

// A job whose key lies in its record and whose first record is a record number.
bool usable(const SortJob& job) {
  const uint32_t key_offset = job.key_offset < 0 ? 0 : static_cast<uint32_t>(job.key_offset);
  return job.first_record >= 0 && job.record_length > 0 && key_offset + job.key_length <= job.record_length;
}

}  // namespace

JobEnd run_sort_job(const SortJob& job, uint8_t* block, uint16_t block_size, const SortTempFiles& temp,
                    SortProgress& progress) {
  char name[job_layout::kNameSize];
  std::memcpy(name, job.data_file, sizeof name);
  int16_t data = -1;
  if (int16_t s = files::fs_open(name, kExclusive, &data); s != 0) {
    progress.open_failed(job.data_file, s);
    return JobEnd::Failed;
  }
  const int64_t count = int64_t{job.end_record} - job.first_record;
  if (count < 2) {
    files::fs_close(data);
    return JobEnd::TooFewRecords;
  }
  SortPlan plan;
  if (!usable(job) ||
      !plan_sort(block_size, job.record_length, job.key_length, static_cast<int32_t>(count), plan)) {
    progress.unusable_job(job);
    files::fs_close(data);
    return JobEnd::Failed;
  }
  const KeyCompare compare =
      job.key_offset < 0 ? KeyCompare(job, job.key_length) : KeyCompare(job.key_length);
  JobRun run(job, block, plan, compare, data, temp, progress);
  const bool sorted = run.sort();
  // The data file's last records reach the disk when it is closed: a failure there is a
  // failed write.
  const int16_t closed = files::fs_close(data);
  if (sorted && closed == 0) return JobEnd::Sorted;
  if (sorted) progress.write_failed(closed, data);
  if (run.data_written()) {
    // The data file may hold some records sorted and others as they were, some twice
    // and others not at all: every record goes back to its place. A file that cannot
    // be put back is deleted rather than left with records lost or doubled.
    int16_t status = files::fs_open(name, kExclusive, &data);
    if (status == 0) {
      status = run.put_back(data);
      const int16_t put_back_closed = files::fs_close(data);
      if (status == 0) status = put_back_closed;
    }
    if (status != 0) {
      std::memcpy(name, job.data_file, sizeof name);
      files::fs_delete(name);
      progress.put_back_failed(job.data_file, status);
    }
  }
  return JobEnd::Failed;
}

}  // namespace sort
