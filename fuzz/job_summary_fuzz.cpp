// Fuzz target: the work-order summary file of the cost-center audit, as the audit adds
// job codes to it and reads it back for the summary page, with the file's bytes changed
// underneath (another program, or a disk, may leave any bytes in it). The input is a
// list of steps: an add of a job code with hours and amounts, or bytes written into the
// file at an offset; then every record is read back and its hours formatted as printed.
// Any bytes give entries or a status, never a read or write outside a record.
#include <cstdio>
#include <cstring>
#include <string>

#include "audit/audit_hours.h"
#include "audit/zpay10/job_summary.h"
#include "audit/report_pages.h"
#include "audit/work_file.h"
#include "installation_fuzz_support.h"

namespace {

// Takes `count` bytes from the input, zeros past its end.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  void take(void* out, size_t count) {
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i) bytes[i] = at_ < size_ ? data_[at_++] : 0;
  }
  uint8_t byte() {
    uint8_t value;
    take(&value, 1);
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Bytes written over the file at `offset`, through a handle of its own.
void damage(const char* path, long offset, const std::string& bytes) {
  std::FILE* file = std::fopen(path, "r+b");
  if (file == nullptr) return;
  if (std::fseek(file, offset, SEEK_SET) == 0) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::installation();
  installation_fuzz::start_program(10);
  Input input(data, size);
  const uint8_t flags = input.byte();
  audit::audit_hours_flags().minutes = (flags & 1) != 0;
  audit::audit_hours_flags().print_as_minutes = (flags & 2) != 0;
  char name[audit::kWorkFileNameSize] = "";
  if (audit::summary_file_name(name) != 0) std::abort();

  audit::JobSummary summary;
  if (summary.create() != 0) std::abort();
  bool stopped = false;
  for (int steps = 0; input.more() && steps < 64 && !stopped; ++steps) {
    const uint8_t step = input.byte();
    if ((step & 3) == 3) {
      const long offset = long{input.byte()} << 8 | input.byte();
      std::string bytes(input.byte() % 40, '\0');
      input.take(bytes.data(), bytes.size());
      damage(name, offset, bytes);
      continue;
    }
    char job_code[12] = "";
    input.take(job_code, (step >> 2) % 10);
    double figures[3];
    input.take(figures, sizeof figures);
    // The audit stops its summary at the first failed read or write.
    stopped =
        summary.add(job_code, figures[0], figures[1], figures[2], audit::audit_hours_flags().minutes) != 0;
  }
  for (int32_t index = 0; index < summary.count() && !stopped; ++index) {
    audit::SummaryEntry entry;
    if (summary.read(index, entry) != 0) break;
    audit::HoursText hours;
    hours.set(entry.hours);
    // Both texts are read as the report writer reads them.
    volatile size_t shown = std::strlen(entry.job_code) + std::strlen(hours.text);
    (void)shown;
  }
  summary.remove();
  shell::reset_program_state();
  return 0;
}
