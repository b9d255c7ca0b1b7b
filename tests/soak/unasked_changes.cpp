// The changes Post Payroll makes without asking (see unasked_changes.h).
#include "tests/soak/unasked_changes.h"

#include <cstdlib>

#include "files/record_file_header.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"

namespace soak {
namespace {

using namespace payroll;

// The posting header file of the installation's company, open while it lives.
class HeaderFile {
 public:
  // Sets AUSER for the whole process before the open, and keeps the outcome in open_ instead of
  // throwing, so callers test open() before any get or put.
  explicit HeaderFile(const std::filesystem::path& installation) {
    const std::string user = (installation / "USER").string() + "/";
    ::setenv("AUSER", user.c_str(), 1);
    storage::set_messages_off(true);
    open_ = storage::open_files("ZPAY", "01", list_) == 0;
  }
  // Undoes the constructor: the files are closed first, while the storage state is still there,
  // and messages come back on last.
  ~HeaderFile() {
    storage::close_files(list_);
    test_support::reset_storage_state();
    storage::set_messages_off(false);
  }
  bool open() const { return open_; }
  int16_t handle() const { return handle_; }
  bool get(int16_t type, int32_t record) { return storage::record_op(type, record, handle_, 'G') == 0; }
  bool put(int16_t type, int32_t record) { return storage::record_op(type, record, handle_, 'P') == 0; }
  // Returns -1 when the header cannot be read, since 0 is a count an empty file can have.
  int32_t in_use() {
    files::FileHeader header;
    return storage::header_read(header, handle_) == 0 ? header.in_use : -1;
  }

 private:
  int16_t handle_ = -1;
  // The open fills handle_ through this pointer, and the null entry ends the list. A copied object
  // would still point at the first one's handle_.
  storage::FileListEntry list_[2] = {{file_number::kHeaders, 0, 0, &handle_}, {0, 0, 0, nullptr}};
  bool open_ = false;
};

}  // namespace

UnaskedChanges::UnaskedChanges(const std::filesystem::path& installation) {
  HeaderFile file(installation);
  if (!file.open() || !file.get(kControl, 0)) {
    error_ = "the posting header file cannot be read";
    return;
  }
  // Read while record 0 is the one just fetched, before the loop fetches others.
  last_posting_date_ = whole_field(file.handle(), header_control_field::kLastPostingDate, kControl);
  const int32_t in_use = file.in_use();
  // Record n goes to postings_[n - 1]: with 3 in use, records 1 to 3 fill indexes 0 to 2. A failed
  // read stops the walk, leaving the earlier postings in place.
  for (int32_t record = 1; record <= in_use; ++record) {
    if (!file.get(kData, record)) {
      error_ = "posting " + std::to_string(record) + " cannot be read";
      return;
    }
    postings_.push_back({text_field(file.handle(), header_field::kSource),
                         char_field(file.handle(), header_field::kDepartmentRequired)});
  }
}

// Compares each field with the value the constructor kept and writes only records that differ. The
// list names a field once a difference is found, even if its write then fails; error_ tells of
// that.
std::vector<std::string> UnaskedChanges::put_back(const std::filesystem::path& installation) {
  std::vector<std::string> changed;
  HeaderFile file(installation);
  if (!file.open() || !file.get(kControl, 0)) {
    error_ = "the posting header file cannot be read";
    return changed;
  }
  if (whole_field(file.handle(), header_control_field::kLastPostingDate, kControl) != last_posting_date_) {
    changed.push_back("last posting date");
    put_whole(file.handle(), header_control_field::kLastPostingDate, last_posting_date_, kControl);
    if (!file.put(kControl, 0)) error_ = "record 0 cannot be written";
  }
  // Bounded by the postings read at the start, so records added since then are not looked at.
  for (size_t i = 0; i < postings_.size(); ++i) {
    const int32_t record = static_cast<int32_t>(i + 1);
    // The current record is fetched whole before its fields are set, so the later put keeps its
    // other fields as they are now. A failed read ends the loop, while a failed write lets it go
    // on.
    if (!file.get(kData, record)) {
      error_ = "posting " + std::to_string(record) + " cannot be read";
      break;
    }
    const Posting& before = postings_[i];
    const bool source = text_field(file.handle(), header_field::kSource) != before.source;
    const bool department =
        char_field(file.handle(), header_field::kDepartmentRequired) != before.department_required;
    // Both fields share one record, so one put below serves either or both.
    if (!source && !department) continue;
    if (source) {
      changed.push_back("posting " + std::to_string(record) + " source");
      put_text(file.handle(), header_field::kSource, before.source);
    }
    if (department) {
      changed.push_back("posting " + std::to_string(record) + " department required");
      put_char(file.handle(), header_field::kDepartmentRequired, before.department_required);
    }
    if (!file.put(kData, record)) error_ = "posting " + std::to_string(record) + " cannot be written";
  }
  return changed;
}

}  // namespace soak
