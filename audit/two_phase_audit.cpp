// The two phases of the audits (see two_phase_audit.h).
#include "audit/two_phase_audit.h"

#include <cstdio>

#include "audit/work_file.h"
#include "files/file_service.h"
#include "files/file_service_status.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "report/report_notice.h"
#include "runtime/text_helpers.h"
#include "sort/little_endian.h"
#include "storage/storage_messages.h"

namespace audit {
namespace {

namespace fs_status = files::fs_status;

// Carries an audit from extraction to printing through a work file on disk. The extract functions
// write a header and its keys, and the sorted route then hands the closed file to the sort.
// print_pending_work_file later picks the file up, checks its owner, count and key order, and
// prints it. The key count in the header's first four bytes links the phases.
constexpr int16_t kShared = 0;
constexpr int kReportFormatByte = 5;

// A work file that stays behind would be printed again at the next start: a delete
// that fails is said.
void close_and_delete(int16_t handle) {
  files::fs_close(handle);
  if (const int16_t status = delete_work_file(); status != 0) {
    const std::string shown = work_file_short_name();
    storage::storage_message(kWorkFileLocation, status, shown.c_str());
  }
}

// Creates the work file, writes the keys and the header with their count; the file
// stays open. 0 with no key (the file deleted, handle -1).
int16_t write_work_file(const WorkFileKind& kind, uint8_t* header, const KeyWriter& write_keys,
                        int16_t& handle, int32_t& written) {
  written = 0;
  set_work_file_key_count(header, 0);
  if (const int16_t status = create_work_file(header, kind.header_size, &handle); status != 0) return status;
  if (const int16_t status = write_keys(handle, written); status != 0) {
    files::fs_close(handle);
    handle = -1;
    return status;
  }
  if (written == 0) {
    close_and_delete(handle);
    handle = -1;
    report::keep_report_notice(kind.nothing_selected);
    return 0;
  }
  set_work_file_key_count(header, written);
  if (const int16_t status = files::fs_write(header, 0, kind.header_size, handle); status != 0) {
    char name[kWorkFileNameSize] = "";
    work_file_name(name);
    close_and_delete(handle);
    handle = -1;
    return storage::storage_message(runtime::MessageLocation{0}, status, name);
  }
  return 0;
}

}  // namespace

int32_t work_file_key_count(const uint8_t* header) {
  return sort::get_le32(header);
}
void set_work_file_key_count(uint8_t* header, int32_t count) {
  sort::put_le32(header, count);
}

int16_t extract_only(const WorkFileKind& kind, uint8_t* header, const KeyWriter& write_keys, int16_t& handle,
                     int32_t& written) {
  return write_work_file(kind, header, write_keys, handle, written);
}

int16_t extract_and_sort(const WorkFileKind& kind, uint8_t* header, const KeyWriter& write_keys) {
  int16_t handle = -1;
  int32_t written = 0;
  if (const int16_t status = write_work_file(kind, header, write_keys, handle, written); status != 0)
    return status;
  if (handle < 0) return 0;
  // The keys reach the disk when the file is closed (a full disk says so here): a
  // work file without them is not sorted, and would be taken for one to print.
  if (const int16_t status = files::fs_close(handle); status != 0) {
    char name[kWorkFileNameSize] = "";
    work_file_name(name);
    delete_work_file();
    return storage::storage_message(runtime::MessageLocation{0}, status, name);
  }
  return sort_work_file(written, kind.key_size, kind.next_program);
}

void print_work_file(const WorkFilePrinter& printer, int16_t handle, const uint8_t* header,
                     uint16_t key_size) {
  report::report_choice().report_number = header[kReportFormatByte];
  // Without its layout (the loader showed why) the report would come out as empty
  // pages: nothing is printed, as when the operator escapes from the device.
  bool printed_whole = true;
  report::OutputDevice device;
  report::ReportRun run;
  if (report::open_print_layout() == 0 && report::select_output_device(device) == 0) {
    WorkKeys keys(handle, work_file_key_count(header), key_size);
    printer.print(header, keys, device, run);
    report::release_output_device(run);
    printed_whole = !report::report_run_failed();
  }
  report::release_print_layout();
  // A report that did not come out whole (a printer that failed, a full disk: its
  // message said why) keeps its work file, so that the next start prints it again,
  // on another device if need be; an escape from the device question deletes it.
  if (printed_whole) {
    close_and_delete(handle);
  } else {
    files::fs_close(handle);
  }
}

bool print_pending_work_file(const WorkFilePrinter& printer) {
  char name[kWorkFileNameSize] = "";
  if (work_file_name(name) != 0 || runtime::all_blank(name) != 0) return false;
  // A work file that is there but cannot be opened or read (an I/O error) is said and
  // stays for the next start; one too short for its header is nobody's.
  const std::string shown = work_file_short_name();
  int16_t handle = -1;
  if (const int16_t status = files::fs_open(name, kShared, &handle); status != 0) {
    if (status != fs_status::kNotFound) storage::storage_message(kWorkFileLocation, status, shown.c_str());
    return false;
  }
  uint8_t header[kLargestWorkHeader] = {};
  WorkFileVerdict verdict;
  if (printer.header_size <= sizeof header) {
    const int16_t status = read_work_header(handle, header, printer.header_size);
    if (status != 0 && status != fs_status::kShortTransfer) {
      storage::storage_message(kWorkFileLocation, status, shown.c_str());
      files::fs_close(handle);
      return false;
    }
    if (status == 0) verdict = printer.classify(header);
  }
  if (verdict.owner == WorkFileOwner::kOtherAudit) {
    files::fs_close(handle);
    return false;
  }
  const int32_t count = work_file_key_count(header);
  if (verdict.owner == WorkFileOwner::kNobody || count <= 0 || verdict.key_size == 0) {
    close_and_delete(handle);
    return true;
  }
  const int16_t order = printer.key_order ? printer.key_order(handle, count, header)
                                          : check_key_order(handle, count, verdict.key_size);
  if (order != 0) {
    storage::storage_message(kWorkFileLocation, order, shown.c_str());
    close_and_delete(handle);
    return true;
  }
  print_work_file(printer, handle, header, verdict.key_size);
  return true;
}

}  // namespace audit
