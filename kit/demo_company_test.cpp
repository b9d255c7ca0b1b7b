// The demo installation as the framework reads it: the storage check finds every file
// and index consistent, the employees (read with record_op and get_field) cover the
// four pay types, the four period kinds and both statuses, their deduction entries
// chain from field 8 in ascending deduction number, the departments' totals chain
// from fields 8 and 10, the control record carries the company's settings, the
// posting files are sized for 12 periods, and a seed always makes the same company.
#include "kit/demo_company.h"

#include <set>

#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/storage_messages.h"
#include "kit/company_records_writer.h"
#include "kit/kit_sources.h"
#include "kit/kit_test_support.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "runtime/arena.h"
#include "runtime/system_record.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// Each test gets an installation of its own, made by the demo command with 40 employees and seed
// 7. The reading helpers share list_ and handle_, so one file is open at a time: a test closes a
// file before it opens the next.
class DemoInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path() / "demo";
    test::ToolRun run = test::run_zpaykit("demo " + dir.string() + " --employees 40 --seed 7");
    // A fatal failure in SetUp makes gtest skip the test body, so no test reads an installation
    // that was not made; TearDown still runs.
    ASSERT_EQ(run.status, 0) << run.err;
    platform::dos_files_reset_for_tests();
    // The variable has to name the USER folder of the installation just made before a test opens a
    // file. The slash is added by hand because the path's string ends in the folder name.
    dos.fake.environment["AUSER"] = (dir / "USER").string() + "/";
    runtime::system_record().initialised = 1;
    runtime::arena_reset();
    storage::set_messages_off(true);
  }
  void TearDown() override {
    storage::set_messages_off(false);
    platform::dos_files_reset_for_tests();
  }
  // Opens one file of company 01 (and nothing else) for reading.
  int16_t open(int16_t file) {
    // open_files gets a bare pointer without a count, so the all-zero entry marks the end of the
    // list. The list is a member because close() must hand over the same entries.
    list_ = {{static_cast<int16_t>(-file), 1, 0, &handle_}, {0, 0, 0, nullptr}};
    EXPECT_EQ(storage::open_files("ZPAY", "01", list_.data()), 0) << "file " << file;
    return handle_;
  }
  void close() { storage::close_files(list_.data()); }
  template <class T>
  T field(int16_t type, int16_t number, int16_t handle) {
    // The value comes from the record that record_op last fetched on this handle. get_field is
    // told no size, so T must be the type the field delivers: int32_t for a record number, uint8_t
    // for a one-byte field.
    T value{};
    EXPECT_EQ(storage::get_field(type, number, &value, handle), 0) << "field " << number;
    return value;
  }
  std::string text(int16_t number, int16_t handle) {
    // The zeroed buffer ends the string whatever the field's length. Blanks that pad a field stay
    // in the result, so a code of four digits in a field of six comes back with two blanks behind
    // it.
    char buffer[64] = {};
    EXPECT_EQ(storage::get_field(2, number, buffer, handle), 0) << "field " << number;
    return buffer;
  }
  int32_t capacity(int16_t file) {
    // This opens and closes the file itself and overwrites list_ and handle_, so it may be called
    // only when the test holds no other file open.
    int16_t h = open(file);
    files::FileHeader header;
    EXPECT_EQ(storage::header_read(header, h), 0);
    close();
    return header.capacity;
  }

  test::TempDir tmp;
  fs::path dir;
  platform::ScopedFakeDos dos;
  int16_t handle_ = -1;
  std::vector<storage::FileListEntry> list_;
};

TEST_F(DemoInstallation, StorageCheckIsClean) {
  storage::CheckReport report;
  EXPECT_EQ(storage::check_installation("ZPAY", "01", report), 0);
  // Every reported line becomes a failure of its own, so a failing run shows the whole report and
  // not just an error count.
  for (const std::string& line : report.lines()) ADD_FAILURE() << line;
}

// The entries of file 16 are read into a map first and the employees of file 1 are walked second,
// because the fixture holds only one file open. The chains are then followed in memory.
TEST_F(DemoInstallation, EmployeesCoverPayTypesPeriodsAndStatusesWithTheirDeductionChains) {
  // The deduction entries first: number, next entry.
  std::map<int32_t, std::pair<int16_t, int32_t>> entries;
  int16_t deductions = open(16);
  files::FileHeader header;
  ASSERT_EQ(storage::header_read(header, deductions), 0);
  for (int32_t r = 1; r <= header.highest; ++r) {
    ASSERT_EQ(storage::record_op(2, r, deductions, 'G'), 0);
    // Keyed by record number, so that a link can be looked up directly: field 294 is the deduction
    // number, field 6 the record number of the next entry.
    entries[r] = {field<int16_t>(2, 294, deductions), field<int32_t>(2, 6, deductions)};
  }
  close();

  int16_t employees = open(1);
  ASSERT_EQ(storage::header_read(header, employees), 0);
  // The 40 employees the kit makes and the 19 of the demo source.
  EXPECT_EQ(header.in_use, 40 + 19);
  std::set<int> pay_types, periods;
  std::set<std::string> statuses, numbers;
  for (int32_t r = 1; r <= header.highest; ++r) {
    ASSERT_EQ(storage::record_op(2, r, employees, 'G'), 0);
    pay_types.insert(field<uint8_t>(2, 41, employees));
    periods.insert(field<int16_t>(2, 328, employees));
    statuses.insert(text(43, employees));
    numbers.insert(text(16, employees));
    EXPECT_LE(field<uint8_t>(2, 337, employees), 6) << "first work day";
    EXPECT_NE(field<int16_t>(2, 72, employees), 0) << "every employee has standing pay slot 1";
    int previous = 0, links = 0;
    // Field 8 of the employee is the record number of the first entry and 0 ends the chain, so an
    // employee without entries skips the loop.
    for (int32_t e = field<int32_t>(2, 8, employees); e != 0; e = entries[e].second) {
      // This must come before entries[e] is used: the map's operator would quietly add an empty
      // entry for an unknown record, and its next link of 0 would look like a proper end of the
      // chain.
      ASSERT_TRUE(entries.count(e)) << "employee record " << r << " chains to record " << e;
      // An employee may have two entries for one deduction.
      EXPECT_GE(entries[e].first, previous) << "ascending deduction numbers";
      previous = entries[e].first;
      // The limit of 19 entries ends a chain that runs in a circle. The order check alone would
      // not, since an entry that links to itself has an equal number and passes.
      ASSERT_LT(++links, 20);
    }
    // Employees whose number begins with 9 are exempt from the minimum of three entries; the order
    // and the end of their chains are checked like the others.
    if (text(16, employees)[0] != '9') {
      EXPECT_GE(links, 3) << "withholdings and social security at least";
    }
  }
  close();
  EXPECT_EQ(pay_types, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(periods, (std::set<int>{12, 24, 26, 52}));
  EXPECT_EQ(statuses, (std::set<std::string>{" ", "I", "T"}));
  // A set drops duplicates, so 59 distinct numbers from 59 records in use mean that no two
  // employees share one.
  EXPECT_EQ(numbers.size(), 40u + 19u);
}

TEST_F(DemoInstallation, DepartmentsChainTheirTotalsAndCodesIncludeTheUnions) {
  int16_t departments = open(11);
  files::FileHeader header;
  ASSERT_EQ(storage::header_read(header, departments), 0);
  EXPECT_EQ(header.in_use, 6);
  // Both chain heads of each department are kept here, deductions (field 8) and pay codes (field
  // 10), because the department file is closed before the totals in file 17 are opened.
  std::vector<std::pair<int32_t, int32_t>> heads;
  for (int32_t r = 1; r <= header.highest; ++r) {
    ASSERT_EQ(storage::record_op(2, r, departments, 'G'), 0);
    heads.push_back({field<int32_t>(2, 8, departments), field<int32_t>(2, 10, departments)});
  }
  close();
  int16_t pay_totals = open(17);
  for (auto [deduction_head, pay_head] : heads) {
    ASSERT_NE(pay_head, 0) << "every department has pay code totals";
    int previous = 0;
    // The step to the next record reads field 6 of the record fetched in the body, so record_op
    // must succeed before the loop advances.
    for (int32_t r = pay_head; r != 0; r = field<int32_t>(2, 6, pay_totals)) {
      ASSERT_EQ(storage::record_op(2, r, pay_totals, 'G'), 0);
      int16_t code = field<int16_t>(2, 309, pay_totals);
      // Strictly greater, unlike the employees' chains: a department has one total for each pay
      // code. It also rules out a circular chain, where a number would have to come back.
      EXPECT_GT(code, previous);
      previous = code;
      EXPECT_GE(field<double>(2, 321, pay_totals), field<double>(2, 311, pay_totals))
          << "to date covers the period";
    }
    EXPECT_NE(deduction_head, 0);
  }
  close();
  int16_t codes = open(9);
  std::set<std::string> keys;
  ASSERT_EQ(storage::header_read(header, codes), 0);
  for (int32_t r = 1; r <= header.highest; ++r) {
    ASSERT_EQ(storage::record_op(2, r, codes, 'G'), 0);
    keys.insert(text(241, codes));
  }
  close();
  // Keys that begin with ~~~ are the union entries, which share file 9 with the workers'
  // compensation codes.
  EXPECT_TRUE(keys.count("~~~001") && keys.count("~~~002") && keys.count("~~~003"));
  EXPECT_TRUE(keys.count("8810  ")) << "codes are blank-padded to 6";
}

TEST_F(DemoInstallation, ControlRecordAndCapacitiesFollowTheCompany) {
  int16_t employees = open(1);
  // Record 0 is the control record; its fields are read as record type 1, while the other tests
  // read data records as type 2.
  int32_t zero = 0;
  ASSERT_EQ(storage::record_op(1, zero, employees, 'G'), 0);
  EXPECT_EQ(field<uint8_t>(1, 18, employees), 4) << "rate decimals";
  EXPECT_EQ(field<uint8_t>(1, 29, employees), 2) << "amount decimals";
  EXPECT_EQ(field<uint8_t>(1, 24, employees), 8);
  EXPECT_EQ(field<uint8_t>(1, 25, employees), 40);
  // An exact comparison of doubles works because 7.25 is a sum of powers of two and has no
  // rounding error.
  EXPECT_EQ(field<double>(1, 28, employees), 7.25);
  // One character and its terminating zero. The text() helper does not fit here, because it reads
  // fields of record type 2 only.
  char rule[2] = {};
  ASSERT_EQ(storage::get_field(1, 33, rule, employees), 0);
  EXPECT_STREQ(rule, "B");
  close();
  EXPECT_GE(capacity(13), 12 * 40) << "a header per employee and period for 12 periods";
  EXPECT_GE(capacity(14), 10 * 12 * 40) << "10 lines per employee and period";
  EXPECT_GE(capacity(1), 40);
}

// Folders a and b differ only in their name and c only in its seed, so the employee files show
// that the figures depend on the seed and on nothing that changes from run to run.
TEST(DemoSeeds, SameSeedSameCompanyOtherSeedOtherFigures) {
  test::TempDir tmp;
  for (const char* name : {"a", "b"})
    ASSERT_EQ(test::run_zpaykit("demo " + (tmp.path() / name).string() + " --employees 8 --seed 11").status,
              0);
  ASSERT_EQ(test::run_zpaykit("demo " + (tmp.path() / "c").string() + " --employees 8 --seed 12").status, 0);
  auto employees = [&](const char* name) {
    return test::read_bytes(tmp.path() / name / "DATA" / "ZPAY0101.DAT");
  };
  EXPECT_EQ(employees("a"), employees("b"));
  EXPECT_NE(employees("a"), employees("c"));
}

// The demo writes its records as it makes them, file by file; the files are the same,
// byte for byte, as those of the same company made whole first and then written.
TEST(DemoSeeds, RecordsWrittenAsTheyAreMadeGiveTheFilesOfTheCompanyMadeWhole) {
  test::TempDir tmp;
  std::string error;
  const std::optional<KitSources> kit = compile_sources(test::kit_sources().string(), error);
  ASSERT_TRUE(kit) << error;
  const fs::path dir = tmp.path() / "demo";
  const fs::path programs = tmp.path() / "programs";
  ASSERT_EQ(make_demo(*kit, dir, programs, 60, 5), "");
  // The first installation is moved away so that the second can be built under the same path. With
  // directory and programs equal, a path stored in a file cannot make the two differ.
  fs::rename(dir, tmp.path() / "streamed");
  std::optional<Source> source = Source::load(kit->directory / source_names::kDemo, error);
  ASSERT_TRUE(source) << error;
  std::optional<DemoCompany> demo = make_demo_company(*source, *kit, 60, 5, error);
  ASSERT_TRUE(demo) << error;
  // The second installation takes the other route: make_demo_company has built all records in
  // memory, and the callback writes them into the folder that install is building. Employee count
  // and seed, 60 and 5, must match the call above.
  ASSERT_EQ(install(*kit, dir, programs, demo->setup,
                    [&](const fs::path& building) {
                      return write_company_records(demo->records, kit->dictionary, kit->installation.module,
                                                   demo->setup.code, building / kUserFolder);
                    }),
            "");
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path streamed = tmp.path() / "streamed" / fs::relative(entry.path(), dir);
    EXPECT_EQ(test::read_bytes(entry.path()), test::read_bytes(streamed)) << entry.path();
    ++compared;
  }
  // Without this count, a walk that found no files would pass with nothing compared.
  EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace kit
