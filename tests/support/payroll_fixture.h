// A payroll company for the posting tests: the kit's own dictionary and data files in a
// temporary installation (company 01), filled with the records a test gives file by
// file (added as records 1, 2, 3 ... of fresh files, so their links to each other are
// known), with AUSER pointing at it and the posting programs' files open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/demo_company.h"
#include "payroll/posting_chains.h"
#include "posting/zpay13/autopost_run.h"
#include "storage/data_dictionary.h"
#include "tests/support/temp_directory.h"

namespace test_support {

struct PayrollSetup {
  kit::CompanyRecords records;
  // Values of the payroll control record (file 01, record 0) over the kit's defaults.
  std::map<uint16_t, kit::FieldValue> control;
  // Records per file over the small defaults of the fixture.
  std::map<uint8_t, int32_t> capacity;
  // The directory the temporary installation is made in (with a trailing separator);
  // empty: /tmp.
  std::string parent;
};

class PayrollFixture {
 public:
  explicit PayrollFixture(const PayrollSetup& setup = {});
  ~PayrollFixture();
  PayrollFixture(const PayrollFixture&) = delete;
  PayrollFixture& operator=(const PayrollFixture&) = delete;

  // Opens files 01, 02, 05, 06, 13, 14 and 16 shared for change, through the
  // dictionary, and reads the chain limits: 0 or the status.
  int16_t open();
  int16_t handle(int16_t file_number) const;
  const payroll::PostingFiles& posting_files() const { return files_; }
  // The files of the automatic posting run, from those opened.
  posting::AutopostFiles autopost_files() const;

  // The installation's directory (USER/, FILES/, DATA/ below it) and a data file's path.
  std::string root() const { return directory_->path() + "company/"; }
  std::string file_path(int16_t file_number) const;

 private:
  std::unique_ptr<TempDirectory> directory_;
  std::string saved_auser_;
  bool had_auser_ = false;
  std::vector<storage::FileListEntry> list_;
  std::vector<int16_t> opened_;
  std::map<int16_t, int16_t> handles_;
  payroll::PostingFiles files_;
};

// The 32-bit record number stored in `field` of `record` as it stands on disk (read
// through a handle of its own, not through the program's buffer); `layout_handle` is
// the open file whose dictionary gives the field's place.
int32_t stored_link(const std::string& path, int16_t layout_handle, int32_t record, int16_t field);

// Data record `record` of an open file read into its buffer; the test fails when it
// cannot be read.
void read_data_record(int16_t handle, int32_t record);
// The records in use of an open file, from its header (the test fails when the header
// cannot be read).
int32_t records_in_use(int16_t handle);

}  // namespace test_support
