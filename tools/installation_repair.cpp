// zpaycheck --repair (see installation_repair.h).
#include "tools/installation_repair.h"

#include <algorithm>
#include <vector>

#include "files/open_file_table.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "posting/posting_check.h"
#include "sort/work_directory.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/storage_repair.h"
#include "storage/undo_recovery.h"
#include "shell/dispatcher.h"

namespace tools {

using namespace payroll::fields;
namespace {

// The access value for an exclusive open, where StorageFixture::open passes 0 to share the files.
constexpr uint8_t kExclusive = 1;

// The recovery reporter is a plain function without a context, so take_line finds the result it
// adds to through this pointer.
RepairResult* current = nullptr;
void take_line(const std::string& line) {
  if (current != nullptr) current->lines.push_back(line);
}

// Files of the dictionary opened exclusively (a station that has one open keeps it
// from us); the handles by file number.
class ExclusiveFiles {
 public:
  // Sorting gives the group one fixed order, and handles_ follows it: {2, 4, 3} becomes 2, 3, 4,
  // with handles_[1] for file 3.
  ExclusiveFiles(const char* module, const char* company, std::vector<uint8_t> numbers)
      : module_(module), company_(company) {
    std::sort(numbers.begin(), numbers.end());
    // Sized before the list is built, because the list keeps the address of each element; growing
    // handles_ later would leave those pointers dangling.
    handles_.assign(numbers.size(), -1);
    for (size_t i = 0; i < numbers.size(); ++i)
      list_.push_back({static_cast<int16_t>(-numbers[i]), 0, kExclusive, &handles_[i]});
    list_.push_back({0, 0, 0, nullptr});
    numbers_ = numbers;
    // A ProgramLeave thrown while opening counts as "not opened", so the caller can refuse or skip
    // the group instead of being left.
    try {
      opened_ = storage::open_files(module, company, list_.data()) == 0;
    } catch (const shell::ProgramLeave&) {
      opened_ = false;
    }
  }
  ~ExclusiveFiles() {
    if (opened_) storage::close_files(list_.data());
  }
  bool opened() const { return opened_; }
  // Gives -1 for a file that is not in the group, which callers test before they use the handle.
  int16_t handle(uint8_t number) const {
    for (size_t i = 0; i < numbers_.size(); ++i)
      if (numbers_[i] == number) return handles_[i];
    return -1;
  }

 private:
  const char* module_;
  const char* company_;
  std::vector<uint8_t> numbers_;
  std::vector<int16_t> handles_;
  std::vector<storage::FileListEntry> list_;
  bool opened_ = false;
};

// The name must open the line and be followed by a blank or a colon. A line that mentions the file
// further on does not count, nor does one about a longer name that begins the same way.
bool names(const std::string& line, const std::string& file) {
  return line.rfind(file + " ", 0) == 0 || line.rfind(file + ":", 0) == 0;
}

}  // namespace

// The refusals come before the first change to a file, so a refused run has repaired nothing.
// After that, a file that cannot be opened is passed over.
RepairResult repair_installation(const char* module, const char* company) {
  RepairResult result;
  current = &result;
  // Set before the roll back, so that what the recovery reports lands among the result's lines.
  storage::set_recovery_reporter(take_line);
  const std::vector<uint8_t> numbers = storage::dictionary_file_numbers(module, company);
  const sort::WorkDirectory work = sort::find_work_directory(module, company, false);

  // No station may run meanwhile: none holds a journal of its own, and none has a file
  // of the company open (each file, opened alone and exclusively, is free).
  if (work.failed == sort::WorkDirectoryStep::Found) {
    for (const storage::JournalFinding& journal : storage::find_journals(work.prefix, module)) {
      if (!journal.live) continue;
      result.refused = true;
      result.refusal = "station " + std::to_string(journal.console) + " is running (" + journal.name +
                       " is held): nothing was repaired";
      return result;
    }
  }
  for (const uint8_t number : numbers) {
    // Opening one file at a time lets the refusal name the one in the way: module ZPAY, company 01
    // and number 3 give ZPAY0103.DAT. The file is closed again at the end of each turn, and the
    // later steps open what they need anew.
    const ExclusiveFiles alone(module, company, {number});
    if (alone.opened()) continue;
    result.refused = true;
    result.refusal = std::string(module) + company + (number < 10 ? "0" : "") + std::to_string(number) +
                     ".DAT is open at a station (or cannot be opened): nothing was repaired";
    return result;
  }

  // 1. What dead stations left, as their journals give it back.
  if (work.failed == sort::WorkDirectoryStep::Found) storage::roll_back_journals_in(work.prefix, module);

  // 2. The header counts of every record file, and 3. the indexes the check finds wrong.
  storage::CheckReport first;
  // Runs after the roll back, so that it judges the files as recovered. Step 3 picks the indexes
  // to rebuild from these lines; the check is not repeated in between.
  storage::check_installation(module, company, first);
  for (const uint8_t number : numbers) {
    const ExclusiveFiles group(module, company, {number});
    if (!group.opened()) continue;
    const int16_t handle = group.handle(number);
    const files::OpenFileSlot* slot = files::open_file_slot(handle);
    // Just the data files, kind 'M', are recounted; index files are listed in the dictionary too
    // and are skipped here.
    if (slot == nullptr || slot->file_kind != 'M') continue;
    bool changed = false;
    if (storage::recount_record_file(handle, slot->record_length, changed) == 0 && changed) {
      result.lines.push_back(storage::record_file_name(handle) +
                             ": records in use and highest in use recounted");
    }
  }
  for (const uint8_t number : numbers) {
    std::vector<uint8_t> group_numbers{number};
    {
      // The data file is opened alone first, to learn its indexes from the slot. The block closes
      // it before the whole group is opened, since the group includes the same file.
      const ExclusiveFiles data(module, company, {number});
      if (!data.opened()) continue;
      const files::OpenFileSlot* slot = files::open_file_slot(data.handle(number));
      if (slot == nullptr || slot->file_kind != 'M') continue;
      // The references are pairs of file number and class, at most seven, ended by a 0:
      // 3,'P',4,'S',0 for file 2 makes the group 2, 3, 4.
      for (int i = 0; i < 7 && slot->index_refs[2 * i] != 0; ++i)
        group_numbers.push_back(slot->index_refs[2 * i]);
    }
    if (group_numbers.size() == 1) continue;
    const ExclusiveFiles group(module, company, group_numbers);
    if (!group.opened()) continue;
    const int16_t data_handle = group.handle(number);
    // Looked up again, as the slot of the first open went with its handle.
    const files::OpenFileSlot* slot = files::open_file_slot(data_handle);
    for (int16_t i = 0; i < 7 && slot->index_refs[2 * i] != 0; ++i) {
      const int16_t index_handle = group.handle(slot->index_refs[2 * i]);
      const std::string name = storage::record_file_name(index_handle);
      const bool wrong = std::any_of(first.lines().begin(), first.lines().end(),
                                     [&](const std::string& line) { return names(line, name); });
      if (!wrong) continue;
      // The index is named by its place in the data file's references, not by its file number: in
      // 3,'P',4,'S' file 4 is place 1. A failure is reported and the next index is still tried.
      const int16_t status = storage::rebuild_index(data_handle, i, index_handle);
      result.lines.push_back(
          status == 0 ? name + ": rebuilt from the records of " + storage::record_file_name(data_handle)
                      : name + ": could not be rebuilt (status " + std::to_string(status) + ")");
    }
  }

  // 4. Chains relinked where the links leave no doubt, then what is left of the orphans
  // taken out and headers' totals set from their lines. Relinks go first and the check
  // is run again after them, so that the totals count what a relink put into a chain;
  // after a take-out the check runs again too, for a tail that named a record taken out.
  using file_number::kEmployees;
  using Kind = storage::ProposedRepair::Kind;
  // Reads the record into the handle's buffer, changes one field and writes it back. Each step
  // needs the one before to have returned 0, so a record that could not be read is not written.
  const auto write_whole = [](int16_t handle, int32_t record, int16_t field, int32_t value) {
    int16_t status = storage::record_op(storage::kDataRecordType, record, handle, 'G');
    if (status == 0) status = payroll::put_whole(handle, field, value);
    if (status == 0) status = storage::record_op(storage::kDataRecordType, record, handle, 'P');
    return status;
  };
  // A run may relink in round 0, take orphans out and set totals in round 1, and settle in round 2
  // what the take-outs changed. It ends early when nothing is proposed, and after four rounds even
  // if proposals remain.
  for (int round = 0; round < 4; ++round) {
    storage::CheckReport postings;
    posting::check_posting(module, company, postings);
    if (postings.proposals().empty()) break;
    // One relink among the proposals makes this a round of relinks alone. The others wait for the
    // next check, which proposes them afresh from the new chains.
    const bool relinks = std::any_of(postings.proposals().begin(), postings.proposals().end(),
                                     [](const storage::ProposedRepair& r) { return r.kind == Kind::relink; });
    bool taken_out = false, failed = false;
    // Opened after the check and closed at the end of the round, so this hold is gone when the
    // next round's check runs.
    const ExclusiveFiles files(module, company, {kEmployees, file_number::kHeaders, file_number::kLines});
    if (!files.opened()) break;
    for (const storage::ProposedRepair& repair : postings.proposals()) {
      if ((repair.kind == Kind::relink) != relinks) continue;
      int32_t record = repair.record;
      int16_t status = 0;
      if (repair.kind == Kind::relink) {
        for (const storage::LinkWrite& link : repair.links) {
          const int16_t handle = files.handle(static_cast<uint8_t>(link.file_number));
          // A link into a file other than the three opened here has no handle and counts as a
          // failure with status -1.
          status = handle < 0 ? int16_t{-1} : write_whole(handle, link.record, link.field, link.value);
          if (status != 0) break;
        }
      } else {
        const int16_t handle = files.handle(static_cast<uint8_t>(repair.file_number));
        if (handle < 0) {
          status = -1;
        } else if (repair.kind == Kind::take_out) {
          status = storage::record_op(storage::kDataRecordType, record, handle, 'D');
          taken_out = taken_out || status == 0;
        } else {
          // What is left is the setting of a total: the same read, change and write as
          // write_whole, but with the proposal's value handed to set_field by address.
          status = storage::record_op(storage::kDataRecordType, record, handle, 'G');
          if (status == 0)
            status = storage::set_field(storage::kDataRecordType, repair.field, &repair.value, handle);
          if (status == 0) status = storage::record_op(storage::kDataRecordType, record, handle, 'P');
        }
      }
      result.lines.push_back(
          status == 0 ? repair.what : repair.what + ": NOT done (status " + std::to_string(status) + ")");
      // The line is added first, so the result shows which repair failed; then this round and the
      // outer loop both end.
      failed = failed || status != 0;
      if (failed) break;
    }
    // Another round is worth its check only after relinks or a successful take-out. A round that
    // set totals alone has changed no chain and is the last.
    if (failed || (!relinks && !taken_out)) break;
  }
  storage::set_recovery_reporter(nullptr);
  current = nullptr;
  return result;
}

}  // namespace tools
