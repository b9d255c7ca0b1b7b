// One station of the multi-station storage test: random adds, puts that change the name
// (the key of the 'S' index) and deletes of its own employees in the shared fixture
// files, each committed operation logged as one line ("A record number name",
// "P record name", "D record"). Exit status 0, or 3 after a status it did not expect.
//   storage_station STATION OPERATIONS SEED LOG [tolerant]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"

namespace {

// Set by a fifth argument. Failed operations are then counted and skipped instead of ending the
// run at once, but the final exit status is still 3.
bool tolerant = false;
int unexpected = 0;

void report(runtime::MessageLocation location, int16_t status, const char* text) {
  std::fprintf(stderr, "station: location %d status %d %s\n", location.number, status, text);
}

bool expect_ok(int16_t status, const char* what) {
  if (status == 0) return true;
  std::fprintf(stderr, "station: %s returned %d\n", what, status);
  ++unexpected;
  if (!tolerant) std::exit(3);
  return false;
}

struct Employee {
  std::string number;
  std::string name;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: storage_station STATION OPERATIONS SEED LOG [tolerant]\n");
    return 2;
  }
  const int station = std::atoi(argv[1]);
  const int operations = std::atoi(argv[2]);
  // The same seed repeats the same draws, so a run's choices can be replayed as long as the same
  // operations succeed.
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[3])));
  std::FILE* log = std::fopen(argv[4], "w");
  tolerant = argc > 5;
  storage::set_message_sink(report);

  int16_t data = -1, primary = -1, secondary = -1;
  storage::FileListEntry list[] = {{test_support::kDataFile, 0, 0, &data},
                                   {test_support::kPrimaryIndex, 0, 0, &primary},
                                   {test_support::kSecondaryIndex, 0, 0, &secondary},
                                   {0, 0, 0, nullptr}};
  if (log == nullptr || storage::open_files("ZPAY", "01", list) != 0) return 2;

  // The station's own picture of its live records, by record number. It changes only after an
  // operation returned 0, so it stays in step with the log.
  std::map<int32_t, Employee> own;
  int added = 0;
  for (int op = 0; op < operations; ++op) {
    const auto choice = static_cast<unsigned>(random() % 100);
    char name[16];
    std::snprintf(name, sizeof name, "NAME%04u", static_cast<unsigned>(random() % 5000));
    // With nothing owned the choice must be an add, which also keeps the modulo by own.size()
    // below from dividing by zero. Otherwise 0-44 adds, 45-74 puts and 75-99 deletes; at 600
    // records a draw of 30 becomes a put.
    if (own.empty() || (choice < 45 && own.size() < 600)) {
      char number[8];
      // One station digit and a five-digit counter: station 2's 17th add gives "200017". A
      // single-digit station keeps numbers six long and apart from other stations'. A failed add
      // still uses up its number.
      std::snprintf(number, sizeof number, "%1d%05d", station, ++added % 100000);
      storage::clear_record(storage::kDataRecordType, data);
      storage::set_field(storage::kDataRecordType, test_support::kNumberField, number, data);
      storage::set_field(storage::kDataRecordType, test_support::kNameField, name, data);
      int32_t record = 0;
      if (!expect_ok(storage::record_op(storage::kDataRecordType, record, data, 'A'), "add")) continue;
      own[record] = {number, name};
      std::fprintf(log, "A %d %s %s\n", record, number, name);
    } else {
      auto it = own.begin();
      std::advance(it, static_cast<long>(random() % own.size()));
      int32_t record = it->first;
      if (choice < 75) {
        // The get fills the record buffer first, so the put below changes the name and keeps the
        // other fields.
        if (!expect_ok(storage::record_op(storage::kDataRecordType, record, data, 'G'), "get")) continue;
        char number[8];
        storage::get_field(storage::kDataRecordType, test_support::kNumberField, number, data);
        // The -1 is a made-up status that sends a mismatch through the same counting and exit as a
        // failed call.
        if (it->second.number != number) expect_ok(-1, "get of an own record found another employee");
        storage::set_field(storage::kDataRecordType, test_support::kNameField, name, data);
        if (!expect_ok(storage::record_op(storage::kDataRecordType, record, data, 'P'), "put")) continue;
        it->second.name = name;
        std::fprintf(log, "P %d %s\n", record, name);
      } else {
        if (!expect_ok(storage::record_op(storage::kDataRecordType, record, data, 'D'), "delete")) continue;
        own.erase(it);
        std::fprintf(log, "D %d\n", record);
      }
    }
    // Flushed after each logged operation, so the lines survive if the process is killed.
    std::fflush(log);
  }
  std::fclose(log);
  return unexpected == 0 ? 0 : 3;
}
