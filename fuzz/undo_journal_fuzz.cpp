// Fuzz target: the undo journal of a dead station, as the next program that opens the
// company's files reads and rolls it back. The input is a journal (first byte odd: the
// whole file; even: patches of a valid journal of a half-done add), laid down as
// console 5's journal; opening the files reads it. Any bytes give a rollback, a refusal
// or nothing, never a read or write outside a buffer, a write outside the module's
// files or beyond their ends, or a crash; the data file stays a file of its capacity.
#include <filesystem>
#include <fstream>

#include "storage/record_file.h"
#include "storage/undo_journal.h"
#include "storage/undo_recovery.h"
#include "storage_fuzz_support.h"

namespace {

void ignore_line(const std::string&) {}

struct Valid {
  std::string data, primary, secondary, journal;
};

// Ten employees, and the journal an add of an eleventh leaves while it is under way.
const Valid& valid_files(test_support::StorageFixture& fixture) {
  static const Valid valid = [&] {
    fixture.open();
    for (int i = 1; i <= 10; ++i) {
      fixture.set_employee("00000" + std::to_string(i % 10), "NAME" + std::to_string(i));
      int32_t record = 0;
      storage::record_op(storage::kDataRecordType, record, fixture.data, 'A');
    }
    test_support::reset_storage_state();
    Valid made{fixture.read_file(test_support::kDataFile), fixture.read_file(test_support::kPrimaryIndex),
               fixture.read_file(test_support::kSecondaryIndex), ""};
    fixture.open();
    {
      storage::Change change;
      fixture.set_employee("000011", "ELEVEN");
      int32_t record = 0;
      storage::record_op(storage::kDataRecordType, record, fixture.data, 'A');
      std::ifstream in(storage::station_journal_path(), std::ios::binary);
      made.journal.assign(std::istreambuf_iterator<char>(in), {});
    }
    test_support::reset_storage_state();
    storage::close_station_journal();
    return made;
  }();
  return valid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storage_fuzz::Installation& install = storage_fuzz::installation();
  test_support::StorageFixture& fixture = *install.fixture;
  storage::set_recovery_reporter(ignore_line);
  const Valid& valid = valid_files(fixture);
  fixture.write_file(test_support::kDataFile, valid.data);
  fixture.write_file(test_support::kPrimaryIndex, valid.primary);
  fixture.write_file(test_support::kSecondaryIndex, valid.secondary);
  const std::string journal = storage_fuzz::file_from_input(valid.journal, data, size);
  {
    std::ofstream out(fixture.data_directory() + storage::journal_file_name("ZPAY", 5),
                      std::ios::binary | std::ios::trunc);
    out.write(journal.data(), static_cast<std::streamsize>(journal.size()));
  }
  storage_fuzz::run_guarded([&] { fixture.open(); });
  storage::close_station_journal();
  if (fixture.read_file(test_support::kDataFile).size() != valid.data.size()) __builtin_trap();
  return 0;
}
