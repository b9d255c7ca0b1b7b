// The payroll company of the posting tests (see payroll_fixture.h).
#include "tests/support/payroll_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "files/file_names.h"
#include "files/open_file_table.h"
#include "kit/company_records_writer.h"
#include "kit/installation.h"
#include "kit/kit_sources.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/storage_fixture.h"

namespace test_support {

using namespace payroll::fields;
namespace {

// Installs a temporary payroll company, opens its files and reads back what posting left in them.
// The constructor builds the installation and points AUSER at it; open() then fills the handle map
// from which handle() and autopost_files() answer, so before it they give -1. The destructor
// resets the storage state and restores AUSER. The kit's sources are compiled once per process and
// kept in a static; a compilation that throws is tried again at the next call.
const kit::KitSources& kit_sources() {
  static const kit::KitSources sources = [] {
    std::string error;
    std::optional<kit::KitSources> compiled = kit::compile_sources(ZPAY_KIT_SOURCES, error);
    if (!compiled) throw std::runtime_error("the kit's sources: " + error);
    return *compiled;
  }();
  return sources;
}

constexpr const char* kCompany = "01";

// Small files keep a test quick; a test that needs more says so.
const std::map<uint8_t, int32_t> kSmallCapacities = {{1, 40}, {13, 60}, {14, 400}, {16, 80}};

// open() pairs this list with opened_ by index, so a file added here gets its handle without
// further change there.
constexpr int16_t kOpened[] = {file_number::kEmployees,       file_number::kEmployeeNumberIndex,
                               file_number::kPayCodes,        file_number::kDeductions,
                               file_number::kHeaders,         file_number::kLines,
                               file_number::kDeductionEntries};

}  // namespace

// Throws when the installation fails. No destructor runs for a half-built object, so AUSER is
// changed only after the last of these throws.
PayrollFixture::PayrollFixture(const PayrollSetup& setup)
    : directory_(setup.parent.empty() ? std::make_unique<TempDirectory>()
                                      : std::make_unique<TempDirectory>(setup.parent)) {
  // The value is copied because a later setenv may invalidate getenv's pointer. The flag tells an
  // unset variable from an empty one.
  if (const char* auser = std::getenv("AUSER")) {
    had_auser_ = true;
    saved_auser_ = auser;
  }
  const kit::KitSources& kit = kit_sources();
  kit::CompanySetup company;
  company.code = kCompany;
  company.name = "Posting Test Co.";
  company.defaults = kit.company;
  for (const auto& [file, records] : kSmallCapacities) company.defaults.data.capacity[file] = records;
  // Applied after the small defaults, so the test's number wins: 1000 given for file 14 replaces
  // 400, while file 13 keeps its 60.
  for (const auto& [file, records] : setup.capacity) company.defaults.data.capacity[file] = records;
  for (const auto& [field, value] : setup.control) company.defaults.data.control[1][field] = value;
  const std::string failed =
      kit::install(kit, root(), ZPAY_KIT_PROGRAMS, company, [&](const std::filesystem::path& building) {
        // The records go into the folder handed over as `building`, not into root().
        return kit::write_company_records(setup.records, kit.dictionary, kit.installation.module, kCompany,
                                          building / kit::kUserFolder);
      });
  if (!failed.empty()) throw std::runtime_error("the payroll fixture's installation: " + failed);
  reset_storage_state();
  const std::string user = root() + kit::kUserFolder + "/";
  ::setenv("AUSER", user.c_str(), 1);
}

PayrollFixture::~PayrollFixture() {
  reset_storage_state();
  if (had_auser_) {
    ::setenv("AUSER", saved_auser_.c_str(), 1);
  } else {
    ::unsetenv("AUSER");
  }
}

// Returns the first status that is not 0. The handle map is filled only once all the files are
// open.
int16_t PayrollFixture::open() {
  list_.clear();
  // Sized before the loop takes addresses: list_ points into opened_, and a later resize could
  // leave those pointers dangling.
  opened_.assign(std::size(kOpened), -1);
  for (size_t i = 0; i < std::size(kOpened); ++i) list_.push_back({kOpened[i], 0, 0, &opened_[i]});
  // The zero entry ends the list, as open_files is given no length.
  list_.push_back({0, 0, 0, nullptr});
  const int16_t status = storage::open_files("ZPAY", kCompany, list_.data());
  if (status != 0) return status;
  for (size_t i = 0; i < std::size(kOpened); ++i) handles_[kOpened[i]] = opened_[i];
  files_.employees = handle(file_number::kEmployees);
  files_.headers = handle(file_number::kHeaders);
  files_.lines = handle(file_number::kLines);
  // Needs the three handles set just above, since the limits are read through files_.
  return payroll::load_chain_limits(files_);
}

int16_t PayrollFixture::handle(int16_t file_number) const {
  const auto found = handles_.find(file_number);
  return found == handles_.end() ? -1 : found->second;
}

std::string PayrollFixture::file_path(int16_t file_number) const {
  return files::data_file_name((root() + "DATA/").c_str(), "ZPAY", kCompany, file_number);
}

int32_t stored_link(const std::string& path, int16_t layout_handle, int32_t record, int16_t field) {
  const storage::FieldDescriptor descriptor =
      storage::find_field(storage::kDataRecordType, field, layout_handle);
  // Field 0 serves as the start of the record, so the difference of the two addresses is the
  // field's offset. With 100-byte records and a field 12 bytes in, record 3 gives 3 * 100 + 12 =
  // 312. The cast comes before the product to keep it from overflowing 32 bits.
  const storage::FieldDescriptor first = storage::find_field(storage::kDataRecordType, 0, layout_handle);
  const files::OpenFileSlot* slot = files::open_file_slot(layout_handle);
  if (!descriptor || !first || slot == nullptr) throw std::runtime_error("no such field");
  const std::streamoff at = static_cast<std::streamoff>(record) * slot->record_length +
                            (descriptor.data_bytes() - first.data_bytes());
  std::ifstream in(path, std::ios::binary);
  in.seekg(at);
  uint8_t bytes[4] = {};
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  // Fewer than four bytes, or a file that did not open, throws here instead of passing zeros off
  // as a link.
  if (!in) throw std::runtime_error("short file");
  return runtime::get_be32(bytes);
}

posting::AutopostFiles PayrollFixture::autopost_files() const {
  posting::AutopostFiles files;
  files.chains = files_;
  files.employee_index = handle(file_number::kEmployeeNumberIndex);
  files.pay_codes = handle(file_number::kPayCodes);
  files.deductions = handle(file_number::kDeductions);
  files.entries = handle(file_number::kDeductionEntries);
  return files;
}

void read_data_record(int16_t handle, int32_t record) {
  // A failed ASSERT returns from this function only; the calling test goes on unless it checks for
  // fatal failures.
  ASSERT_EQ(payroll::read_record(handle, record), 0);
}

int32_t records_in_use(int16_t handle) {
  files::FileHeader header;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(storage::header_read(header, handle), 0);
  return header.in_use;
}

}  // namespace test_support
