// Fuzz target: record-file headers (and the records behind them) as add, delete, get
// and put read them. Any bytes give a status, never a claimed header record, a read or
// write outside a buffer, or an endless search.
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage_fuzz_support.h"

namespace {

struct ValidFiles {
  std::string data;
  std::string primary;
  std::string secondary;
};

// Ten employees in the data file and its two indexes.
const ValidFiles& valid_files(test_support::StorageFixture& fixture) {
  static const ValidFiles files = [&] {
    fixture.open();
    for (int i = 1; i <= 10; ++i) {
      fixture.set_employee("00000" + std::to_string(i % 10), "NAME" + std::to_string(i));
      int32_t record = 0;
      storage::record_op(storage::kDataRecordType, record, fixture.data, 'A');
    }
    test_support::reset_storage_state();
    return ValidFiles{fixture.read_file(test_support::kDataFile),
                      fixture.read_file(test_support::kPrimaryIndex),
                      fixture.read_file(test_support::kSecondaryIndex)};
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storage_fuzz::Installation& install = storage_fuzz::installation();
  test_support::StorageFixture& fixture = *install.fixture;
  const ValidFiles& valid = valid_files(fixture);
  fixture.write_file(test_support::kDataFile, storage_fuzz::file_from_input(valid.data, data, size));
  fixture.write_file(test_support::kPrimaryIndex, valid.primary);
  fixture.write_file(test_support::kSecondaryIndex, valid.secondary);
  storage_fuzz::run_guarded([&] {
    if (fixture.open() != 0) return;
    files::FileHeader header;
    storage::header_read(header, fixture.data);
    const int32_t target = size > 1 ? data[size - 1] % 40 - 4 : 3;
    for (const char op : {'G', 'P', 'D', 'A', 'g', 'p', 'A'}) {
      if (op == 'A') fixture.set_employee("777777", "ADDED");
      int32_t record = target;
      storage::record_op(storage::kDataRecordType, record, fixture.data, op);
    }
    int32_t zero = 0;
    storage::record_op(storage::kControlRecordType, zero, fixture.data, 'G');
  });
  return 0;
}
