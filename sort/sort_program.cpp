// The sort program (see sort_program.h): its banner, block and files, the job loop,
// the lines it shows (its banner and phases on the status line, its failures at the
// cursor), and the way it ends.
#include "sort/sort_program.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "console/screen_output.h"
#include "dialogs/application_table.h"
#include "files/file_service.h"
#include "files/file_service_status.h"
#include "runtime/arena.h"
#include "shell/dispatcher.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "sort/sort_job_run.h"
#include "sort/sort_plan.h"
#include "sort/start_sort.h"
#include "sort/status_line.h"
#include "sort/work_directory.h"

namespace sort {
namespace {

// Carries a sort from start to exit: it takes a single arena block, finds and opens the job file,
// creates the temporary files, then decodes the job records in order and passes each to
// run_sort_job with the same block and handles. ConsoleProgress turns that call's reports into
// console lines. Once the block is held, failures and the normal end both go through finish, which
// reads from SortFiles what to close and delete.
constexpr runtime::MessageLocation kBlockLocation{1};
constexpr int16_t kExclusive = 1;
constexpr int kTempFiles = 3;

uint16_t test_block_size = 0;

constexpr auto kStatusInterval = std::chrono::milliseconds(40);
std::chrono::milliseconds status_interval = kStatusInterval;

uint16_t block_size() {
  if (test_block_size != 0) return test_block_size;
  return runtime::system_record().os_kind == 7 ? kSortBlockSizeKind7 : kSortBlockSize;
}

struct SortFiles;

// The status line (row 23): each phase as its line, and behind it how many records
// the phase is through, a line every 40 ms at most; and the failure lines, at the
// cursor.
class ConsoleProgress final : public SortProgress {
 public:
  explicit ConsoleProgress(const SortFiles& files) : files_(files) {}
  // The data file of the job that runs now.
  void job_started(const char* data_file) { data_file_ = data_file; }
  void status(int phase, int32_t run, int32_t of, int32_t count) override {
    if (of == 0) {
      console::format_text(phase_line_, sizeof phase_line_,
                           "SORT Ver. %s  Phase %3d. Sorting %ld Records.     ",
                           {kSortVersion, phase, static_cast<long>(count)});
    } else if (phase == 4) {
      console::format_text(phase_line_, sizeof phase_line_,
                           "SORT Ver. %s  Phase %3d. Run %d of %d.          ",
                           {kSortVersion, phase, run, of});
    } else {
      console::format_text(phase_line_, sizeof phase_line_, "SORT Ver. %s  Phase %3d. Run %d of %d.      ",
                           {kSortVersion, phase, run, of});
    }
    // Phases 1 to 3 read the records once, run by run, and their count goes on; each
    // merge group and each later phase starts a count of its own.
    if (phase > 3 || !reading_) done_ = -1;
    reading_ = phase <= 3;
    // The reading and each later phase are shown as they begin.
    const int kind = reading_ ? 1 : phase;
    show(kind != kind_);
    kind_ = kind;
  }
  void advanced(int32_t done, int32_t count) override {
    done_ = done;
    count_ = count;
    show(done == count);
  }
  void open_failed(const char* data_file, int16_t status) override {
    console::print_text("\nCan't open '%s'. sts=%d.\n", {data_file, status});
  }
  void read_failed(int32_t record, int16_t status) override {
    console::print_text("\nRead fail. record %ld. sts=%d.\n", {static_cast<long>(record), status});
  }
  // The file is named on a line of its own below the system's line.
  void write_failed(int16_t status, int16_t file) override;
  void put_back_failed(const char* data_file, int16_t status) override {
    console::print_text("\nCan't put back '%s'; it is deleted. sts=%d.\n", {data_file, status});
  }
  void unusable_job(const SortJob& job) override {
    console::print_text("\nCan't sort '%s': record length %d, key length %d at %d.\n",
                        {job.data_file, job.record_length, job.key_length, job.key_offset});
  }

 private:
  // A line comes at most every status_interval, unless it is shown `at_once` (a phase
  // begins, or a count reaches its last record): a fast sort of many runs changes its
  // line far more often than a clerk can read it, and each line costs the terminal.
  void show(bool at_once) {
    const auto now = std::chrono::steady_clock::now();
    if (!at_once && now - shown_at_ < status_interval) return;
    shown_at_ = now;
    if (done_ < 0) {
      show_status_line(phase_line_);
      return;
    }
    // The count behind the phase's own text; where the line would not fit, the text's
    // trailing blanks shrink to two, and then the word "records" goes.
    char count[kStatusLineSize];
    console::format_text(count, sizeof count, "%ld of %ld records",
                         {static_cast<long>(done_), static_cast<long>(count_)});
    std::string line = std::string(phase_line_) + count;
    if (line.size() > static_cast<size_t>(kStatusWidth)) {
      std::string text = phase_line_;
      text.erase(text.find_last_not_of(' ') + 1);
      line = text + "  " + count;
      if (line.size() > static_cast<size_t>(kStatusWidth)) line.erase(line.size() - std::strlen(" records"));
    }
    show_status_line(line.c_str());
  }

  static constexpr size_t kStatusLineSize = 81;
  const SortFiles& files_;
  std::string data_file_;
  char phase_line_[kStatusLineSize] = "";
  bool reading_ = false;  // the last phase told was 1, 2 or 3
  int kind_ = 0;          // 1 reading, else the phase told last
  std::chrono::steady_clock::time_point shown_at_{};
  int32_t done_ = -1;  // none told since the count last started
  int32_t count_ = 0;
};

// Where this run's files are, and which of them are open.
struct SortFiles {
  std::string job_name;
  std::string temp_names[kTempFiles];
  int16_t job = -1;
  SortTempFiles temp;
  bool made[kTempFiles] = {};
  bool job_opened = false;
  // The digit also indexes temp_names and goes into temp_file_name, so this order ties each handle
  // to its file.
  int16_t* temp_handle(int digit) { return digit == 0 ? &temp.run : digit == 1 ? &temp.merge : &temp.record; }
};

void ConsoleProgress::write_failed(int16_t status, int16_t file) {
  std::string name = data_file_;
  const int16_t temporaries[kTempFiles] = {files_.temp.run, files_.temp.merge, files_.temp.record};
  for (int digit = 0; digit < kTempFiles; ++digit) {
    if (file == temporaries[digit]) name = files_.temp_names[digit];
  }
  console::print_text("\nWrite fail %d.\n(%s)\n", {status, name.c_str()});
}

// Gives the file calls a mutable, zero-ended name. The copy lives only to the end of the calling
// statement, so its data() must not be kept.
std::vector<char> writable(const std::string& name) {
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  return text;
}

// The module and company whose work directory holds the job file: the caller's, or,
// when no program of this process set a context, this executable's module and the
// console's company of it.
void job_owner(const char* own_module, std::string& module, std::string& company) {
  const runtime::ProgramContext& context = runtime::program_context();
  if (context.module_code[0] != '\0') {
    module = context.module_code;
    company = context.company_code;
    return;
  }
  module = own_module;
  company.clear();
  // A failed lookup leaves the company empty instead of ending the run here; the buffer holds two
  // characters and the terminator.
  char code[3] = "";
  if (dialogs::company_code(own_module, code) == 0) company = code;
}

// Closes and deletes the four files, then goes to the next program or ends.
[[noreturn]] void finish(SortFiles& files, bool normal, const std::string& next) {
  for (int digit = 0; digit < kTempFiles; ++digit) {
    files.made[digit] = *files.temp_handle(digit) >= 0;
    if (files.made[digit]) files::fs_close(*files.temp_handle(digit));
  }
  files.job_opened = files.job >= 0;
  if (files.job_opened) files::fs_close(files.job);
  // A file this run opened or made that cannot be deleted is said (the next sort
  // empties it); one it never found may not be there at all.
  const auto remove = [](const std::string& name, bool there) {
    if (name.empty()) return;
    const int16_t status = files::fs_delete(writable(name).data());
    if (status != 0 && there)
      console::print_text("Can't delete temp file (%s). sts=%d.\n", {name.c_str(), status});
  };
  for (int digit = 0; digit < kTempFiles; ++digit) remove(files.temp_names[digit], files.made[digit]);
  remove(files.job_name, files.job_opened);
  if (normal && !next.empty()) {
    clear_status_line();
    if (next[0] == 'P') shell::go_to_program(next.c_str());
    runtime::copy_text_to(runtime::next_program_name(), runtime::kNextProgramSize, next.c_str());
    shell::leave_program();
  }
  runtime::fatal_exit(0);
}

}  // namespace

void set_sort_block_size_for_tests(uint16_t size) {
  test_block_size = size;
}

void set_status_interval_for_tests(int milliseconds) {
  status_interval = milliseconds < 0 ? kStatusInterval : std::chrono::milliseconds(milliseconds);
}

int16_t sort_program(const char* own_module) {
  char banner[32];
  console::format_text(banner, sizeof banner,
                       runtime::system_record().os_kind == 7 ? "SORT Ver. %s (Alloy)" : "SORT Ver. %s",
                       {kSortVersion});
  show_status_line(banner);
  const uint16_t size = block_size();
  const runtime::FarPtr block = runtime::arena_alloc(size);
  if (block == runtime::kNullFar) runtime::out_of_memory(kBlockLocation, size);

  SortFiles files;
  std::string module;
  std::string company;
  job_owner(own_module, module, company);
  std::string prefix;
  if (job_directory(module.c_str(), company.c_str(), false, prefix) != 0) finish(files, false, "");
  const int16_t console = shell::console_number();
  files.job_name = prefix + job_file_name(console);
  for (int digit = 0; digit < kTempFiles; ++digit)
    files.temp_names[digit] = prefix + temp_file_name(digit, console);

  if (int16_t status = files::fs_open(writable(files.job_name).data(), kExclusive, &files.job); status != 0) {
    console::print_text("Can't open work file (%s). sts=%d.\n", {files.job_name.c_str(), status});
    finish(files, false, "");
  }
  for (int digit = 0; digit < kTempFiles; ++digit) {
    const std::string& name = files.temp_names[digit];
    if (int16_t status = files::fs_create(writable(name).data(), kExclusive, files.temp_handle(digit));
        status != 0) {
      console::print_text("Can't create temp file (%s).  status = %d.\n", {name.c_str(), status});
      finish(files, false, "");
    }
  }

  ConsoleProgress progress(files);
  std::string next;
  for (int32_t record = 0;; ++record) {
    uint8_t bytes[job_layout::kSize];
    const int16_t status = files::fs_read(bytes, record, job_layout::kSize, files.job);
    if (status == files::fs_status::kShortTransfer) break;
    if (status != 0) {
      console::print_text("Work file read error. sts=%d.\n", {status});
      finish(files, false, next);
    }
    const SortJob job = decode_sort_job(bytes);
    if (job.next_program[0] != '\0') next = job.next_program;
    // A job of fewer than two records has nothing to sort; the next job goes on.
    progress.job_started(job.data_file);
    if (run_sort_job(job, runtime::arena_data(block), size, files.temp, progress) == JobEnd::Failed) {
      finish(files, false, next);
    }
  }
  finish(files, true, next);
}

}  // namespace sort
