// The work-order summary by job code: the station's summary file ("...W2.DAT" beside
// the work file) of 32-byte records from record 0 on, kept in ascending order of the
// job code by insertion (a new code goes to its place, the later records move up by
// one; a code already there is added to), and read back in that order.
#pragma once

#include <cstdint>

namespace audit {

struct SummaryEntry {
  char job_code[9] = "";  // 8 characters at most
  double hours = 0.0;     // hours value
  double first_amount = 0.0;
  double second_amount = 0.0;
};

class JobSummary {
 public:
  // Creates the station's summary file exclusively (emptying an old one): 0, or the
  // status when it cannot be made (not shown).
  int16_t create();
  bool active() const { return handle_ >= 0; }
  int32_t count() const { return count_; }

  // Adds to the job code's record, or inserts one for it; hours with the audits' hours
  // addition. 0 or the status of a failed read or write (the summary then stops).
  int16_t add(const char* job_code, double hours, double first_amount, double second_amount,
              bool minutes_flag);
  // Record `index` (0 to count - 1): 0 or the status.
  int16_t read(int32_t index, SummaryEntry& entry) const;
  // Closes and deletes the file; a delete that fails is shown.
  void remove();
  // A failure of the summary, shown at location 96 with the summary file's short name
  // ("%s%02dW2.DAT"); the file is closed and deleted. Returns the status.
  int16_t fail(int16_t status);

 private:
  void delete_file(bool made);
  int16_t show(int16_t status);

  int16_t handle_ = -1;
  int32_t count_ = 0;
};

}  // namespace audit
