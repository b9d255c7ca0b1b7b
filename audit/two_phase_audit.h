// The two phases every audit goes through, shared by ZPAY10 and ZPAY11. Phase one,
// after the operator's dialog: the station work file is created with the choices in
// its header, one key is written for each selected record, the header is written
// again with the count, and the sort is started, which orders the keys and starts the
// program again. Phase two, when the program starts: if the station's work file is
// there and is this program's, the layout of the report format its header names is
// loaded, the operator chooses the device, the report prints from the sorted keys, and
// the work file is deleted.
//
// ZPAY10 and ZPAY11 share the station's work-file name. A work file that the other
// audit left (its header says whose it is) stays in place for that program; one that
// is nobody's, empty, or whose keys are not in order (a sort that failed may leave the
// file partly rewritten) is not printed and is deleted, the last with a message.
#pragma once

#include <cstdint>
#include <functional>

#include "audit/work_keys.h"
#include "report/output_device.h"

namespace audit {

constexpr uint16_t kLargestWorkHeader = 12;

// What a program's work file is.
struct WorkFileKind {
  uint16_t header_size = 0;       // record 0, the count in its first 4 bytes (least significant first)
  uint16_t key_size = 0;          // records 1 .. n
  const char* next_program = "";  // run after the sort ("PZPAY10")
  // What the menu says when nothing was selected.
  const char* nothing_selected = "No postings selected";
};

// Phase one. `header` (header_size bytes) is written with the count 0, then
// `write_keys(handle, written)` writes the keys as records 1, 2, ... and counts them;
// the header is written again with the count, the file closed and the sort started,
// which does not return. With no key written the file is deleted, the menu is left the
// kind's notice that nothing was selected, and 0 is returned. A
// failure returns its status (a key write that failed leaves the file with a count of
// 0, deleted when the program next starts); so does a sort that could not start.
using KeyWriter = std::function<int16_t(int16_t handle, int32_t& written)>;
int16_t extract_and_sort(const WorkFileKind& kind, uint8_t* header, const KeyWriter& write_keys);
// The same up to the closing header, without the sort: the work file stays open for
// printing at once, in the order the keys were written. 0 with `handle` open and
// `written` keys, 0 with no key (the file deleted, `handle` -1), or the status.
int16_t extract_only(const WorkFileKind& kind, uint8_t* header, const KeyWriter& write_keys, int16_t& handle,
                     int32_t& written);

// Whose a work file is, by its header, and the size of its keys.
enum class WorkFileOwner { kThisProgram, kOtherAudit, kNobody };
struct WorkFileVerdict {
  WorkFileOwner owner = WorkFileOwner::kNobody;
  uint16_t key_size = 0;
};

struct WorkFilePrinter {
  uint16_t header_size = 0;
  std::function<WorkFileVerdict(const uint8_t* header)> classify;
  // 0 when the keys stand as the sort leaves them, else kKeysOutOfOrder or the status
  // of a failed read; when not given, ascending bytes (check_key_order).
  std::function<int16_t(int16_t handle, int32_t count, const uint8_t* header)> key_order;
  // Prints the report from the keys on `device`, starting and ending `run` (REQUIRES:
  // the layout loaded, the device chosen).
  std::function<void(const uint8_t* header, WorkKeys& keys, const report::OutputDevice& device,
                     report::ReportRun& run)>
      print;
};

// Phase two: prints the station's work file if there is one of this program. Returns
// whether a work file was found and printed or deleted (false: none, or the other
// audit's).
bool print_pending_work_file(const WorkFilePrinter& printer);
// Loads the layout of the report format in header byte 5, lets the operator choose the
// device (escape prints nothing), prints, releases the device and the layout, and
// closes and deletes the work file; a report that stopped on a failure (shown) keeps
// it for the next start.
void print_work_file(const WorkFilePrinter& printer, int16_t handle, const uint8_t* header,
                     uint16_t key_size);

// The count in a work-file header.
int32_t work_file_key_count(const uint8_t* header);
void set_work_file_key_count(uint8_t* header, int32_t count);

}  // namespace audit
