// Reading the posting line a work-file key points to, with what the audits print
// beside it: its header in file 13 (the buffer cleared when the line has none or it
// cannot be read) and its employee found through the employee-number index (cleared
// when missing). Lines of one header and of one employee follow each other in a sorted
// work file, so a header or employee already in its buffer is not read again.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"

namespace audit {

struct PostingLine {
  int32_t record = 0;
  char employee[7] = "";
  int16_t kind = 0;       // field 279: 0 pay line, else a deduction line
  int16_t code = 0;       // pay code or deduction number
  int16_t line_code = 0;  // field 278
  bool voided = false;    // its header's source is "*VOIDED*"
  char department[9] = "";
  char cost_code[7] = "";
  char work_order[9] = "";
  char job_code[7] = "";
};

class PostingLineReader {
 public:
  explicit PostingLineReader(const AuditFiles& files) : files_(files) {}
  // False when line `record` cannot be read or is not in use (nothing is printed of it).
  // A read that fails for another reason than a free record or one past the end of the
  // file is shown and stops the report run (report::report_run_failed).
  bool read(int32_t record, PostingLine& line);

 private:
  const AuditFiles& files_;
  int32_t header_in_buffer_ = -1;
  bool header_voided_ = false;
  char employee_in_buffer_[7] = "\x01";
};

}  // namespace audit
