// The storage benchmark: on one file of employee-like records (about 400 bytes, a
// 6-character 'P' key and a 29-character 'S' key) times add, find by key, a put that
// changes the 'S' key, and delete, one operation at a time as a station does them, and
// the same operations on SQLite (same fields, two indexes, autocommit, WAL,
// synchronous=OFF) in the same run. Prints the median time of each and the ratio.
// With --cpu also the mean user and system time of each kind on both sides, and the
// reads, writes (of a mapped file: copies), lock tests and locks our side asked of the
// kernel per operation. Our files are laid out a page (4096 bytes) a write, as the
// installation kit lays them out; --layout-piece B lays them out B bytes a write, 0
// each file in one write.
//   storage_bench [--records N] [--operations M] [--only ours|sqlite] [--kinds add,find,put,delete] [--cpu]
//                 [--layout-piece B]
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "platform/dos_files.h"
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
// These names are also the keys of the Results maps and the words --kinds accepts. The order is
// the order of the printed rows.
constexpr const char* kKinds[] = {"add", "find", "put", "delete"};
constexpr int kNameLength = 29;
// What is left of 400 bytes after the number, the name and the other fields, 347 bytes. SQLite
// rows carry a blob of this length so that both sides move about the same amount of data.
constexpr int kFillerLength = 400 - 6 - kNameLength - 4 - 8 - 2 - 4;

struct Options {
  int records = 100000;
  int operations = 2000;
  bool ours = true;
  bool sqlite = true;
  std::vector<std::string> kinds{std::begin(kKinds), std::end(kKinds)};
  bool cpu = false;
  size_t layout_piece = 4096;
};

// The remainder keeps the key at six digits, so numbers repeat from one million on: 1000005 gives
// "000005" again.
std::string number_of(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", i % 1000000);
  return text;
}

// Makes a name such as "BAKER, 01234 00056789" from three random draws. The longest possible one
// has 8 + 2 + 5 + 1 + 10 = 26 characters, which fits the 29-character field.
std::string name_of(std::mt19937& random) {
  static const char* surnames[] = {"ANDERSON", "BAKER",  "CLARK",  "DAVIS",
                                   "EVANS",    "FOSTER", "GARCIA", "HARRIS"};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %05u %08u", surnames[random() % 8],
                static_cast<unsigned>(random() % 100000), static_cast<unsigned>(random()));
  return std::string(text).substr(0, kNameLength);
}

// Reorders the caller's samples, since nth_element only moves the middle value into its place and
// does not sort the rest. With an even number it takes the upper of the two middle values: the
// third smallest of four.
double median_us(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

// Taken as a template parameter, the work is called directly, without the indirection a
// std::function would add to each short sample.
template <typename F>
double time_us(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

bool wants(const Options& o, const char* kind) {
  return std::find(o.kinds.begin(), o.kinds.end(), kind) != o.kinds.end();
}

// What one side spent on a kind of operation, per operation: the median time, the
// mean user and system time, and the kernel calls of our file layer.
struct Figures {
  double median = 0;
  double user = 0;
  double system = 0;
  double reads = 0, writes = 0, lock_tests = 0, locks = 0;
};
using Results = std::map<std::string, Figures>;

// Joins the two parts of a timeval: 1 s and 250000 us give 1250000.
double microseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

// Times `count` operations of one kind, one at a time.
template <typename Operation>
void measure(Results& results, const char* kind, int count, Operation&& operation) {
  std::vector<double> samples;
  // Memory for the samples is reserved before the first getrusage, so growth of the vector is not
  // charged to the operations.
  samples.reserve(static_cast<size_t>(count));
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  // The counters keep running through the load and the earlier kinds, so a copy is taken here and
  // the differences after the loop belong to this kind alone.
  const platform::DosFileCalls calls_before = platform::dos_file_calls();
  for (int i = 0; i < count; ++i) samples.push_back(time_us([&] { operation(i); }));
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  const platform::DosFileCalls calls = platform::dos_file_calls();
  // Avoids a division by zero when no operations were asked for; the median is then 0 as well.
  const double n = count > 0 ? count : 1;
  Figures& f = results[kind];
  f.median = median_us(samples);
  // CPU time is the total over the whole loop divided by the count, so it includes the clock reads
  // and the storing of samples. It is a mean, while the time above is a median, and the two need
  // not add up.
  f.user = (microseconds(after.ru_utime) - microseconds(before.ru_utime)) / n;
  f.system = (microseconds(after.ru_stime) - microseconds(before.ru_stime)) / n;
  f.reads = static_cast<double>(calls.reads - calls_before.reads) / n;
  f.writes = static_cast<double>(calls.writes - calls_before.writes) / n;
  f.lock_tests = static_cast<double>(calls.lock_tests - calls_before.lock_tests) / n;
  f.locks = static_cast<double>(calls.locks - calls_before.locks) / n;
}

// ----- our record file ---------------------------------------------------------------

Results run_ours(const Options& o) {
  // Sizes the files for the load and the timed adds together, so that no add runs out of room:
  // with the defaults 100000 + 2000 + 10 = 102010 data records, and 20000 + 25000 = 45000 for the
  // index.
  test_support::StorageFixtureOptions f;
  f.record_length = 400;
  f.name_length = kNameLength;
  f.data_capacity = o.records + o.operations + 10;
  f.index_capacity = 20000 + o.records / 4;
  f.primary_max_keys = 72;    // 1014-byte nodes of 10-byte keys
  f.secondary_max_keys = 26;  // 968-byte nodes of 33-byte keys
  f.max_height = 10;
  f.layout_piece = o.layout_piece;
  test_support::StorageFixture fixture(f);
  storage::set_messages_off(true);
  if (fixture.open() != 0) {
    std::fprintf(stderr, "storage_bench: cannot open the fixture\n");
    // An empty result makes main print zeros for this side, and the SQLite side still runs.
    return {};
  }
  // run_sqlite starts from the same seed and draws in the same order, so both sides load the same
  // names and pick the same records for the same options. A new draw on one side needs its
  // counterpart on the other.
  std::mt19937 random(7);
  // Fills the fixture's current record and adds it. The record number that comes back is what put
  // and delete later use to reach the record.
  auto add = [&](int i) {
    fixture.set_employee(number_of(i), name_of(random));
    const double amount = 1234.5;
    storage::set_field(2, test_support::kAmountField, &amount, fixture.data);
    int32_t record = 0;
    if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'A') != 0)
      std::fprintf(stderr, "add failed\n");
    return record;
  };
  std::vector<int32_t> records;
  // The load is not timed; the operations below work on files that already hold these records.
  for (int i = 0; i < o.records; ++i) records.push_back(add(i));

  // What each timed operation works on is chosen before its timing starts.
  Results results;
  if (wants(o, "add")) {
    // Numbers continue after the loaded ones, so no key repeats below one million. The new record
    // numbers join the list, and put and delete may pick them too.
    measure(results, "add", o.operations, [&](int i) { records.push_back(add(o.records + i)); });
  }
  if (wants(o, "find")) {
    std::vector<std::vector<uint8_t>> keys;
    for (int i = 0; i < o.operations; ++i) {
      const int which = static_cast<int>(random() % static_cast<unsigned>(o.records));
      // Picks among the loaded numbers only, which exist whether or not add was among the chosen
      // kinds. Delete runs last for the same reason: after it some of these keys would be gone.
      keys.push_back(fixture.primary_key(number_of(which), 0));
    }
    measure(results, "find", o.operations, [&](int i) {
      std::vector<uint8_t>& key = keys[static_cast<size_t>(i)];
      // A find is two steps, the index search for the record number and the read of the record
      // itself. A number of 0 or less counts as not found.
      int32_t record = storage::index_find(key.data(), test_support::kNumberLength, 0, fixture.primary);
      if (record <= 0 || storage::record_op(storage::kDataRecordType, record, fixture.data, 'G') != 0) {
        std::fprintf(stderr, "find failed\n");
      }
    });
  }
  if (wants(o, "put")) {
    std::vector<std::pair<int32_t, std::string>> changes;
    for (int i = 0; i < o.operations; ++i) {
      const int32_t record = records[random() % records.size()];
      changes.emplace_back(record, name_of(random));
    }
    // Reads the record first, as the other fields must be kept, then changes the name and puts it
    // back. The time covers all three steps, and the SQLite side does its own read before the
    // update to match.
    measure(results, "put", o.operations, [&](int i) {
      auto& [record, name] = changes[static_cast<size_t>(i)];
      storage::record_op(storage::kDataRecordType, record, fixture.data, 'G');
      storage::set_field(storage::kDataRecordType, test_support::kNameField, name.c_str(), fixture.data);
      if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'P') != 0)
        std::fprintf(stderr, "put failed\n");
    });
  }
  if (wants(o, "delete")) {
    // Shuffling spreads the deletes over the whole file and, as each position is used once, no
    // record is deleted twice.
    std::shuffle(records.begin(), records.end(), random);
    measure(results, "delete", o.operations, [&](int i) {
      int32_t record = records[static_cast<size_t>(i)];
      if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'D') != 0)
        std::fprintf(stderr, "delete failed\n");
    });
  }
  return results;
}

// ----- SQLite ------------------------------------------------------------------------

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  // Steps through all rows, so that a SELECT does its full work, then resets the statement; SQLite
  // refuses new bindings on a statement that has not been reset. Values already bound stay bound.
  void run() {
    while (sqlite3_step(stmt) == SQLITE_ROW) {}
    sqlite3_reset(stmt);
  }
};

Results run_sqlite(const Options& o) {
  test_support::TempDirectory directory;
  sqlite3* db = nullptr;
  sqlite3_open((directory.path() + "bench.db").c_str(), &db);
  // Without synchronous writes SQLite does not wait for the disk at a commit, so the comparison is
  // about work in memory and kernel calls and not about the device.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  // The id is an alias of SQLite's rowid, so it plays the part of our record number. The two
  // indexes stand beside our 'P' and 'S' keys and have to be kept up by each insert and delete.
  sqlite3_exec(
      db,
      "CREATE TABLE employee (id INTEGER PRIMARY KEY, number TEXT, name TEXT, amount INTEGER, hours REAL,"
      " count INTEGER, date INTEGER, filler BLOB);"
      "CREATE INDEX employee_number ON employee(number);"
      "CREATE INDEX employee_name ON employee(name);",
      nullptr, nullptr, nullptr);
  Statement insert(
      db,
      "INSERT INTO employee (number, name, amount, hours, count, date, filler) VALUES (?, ?, ?, 0, 0, 0, ?)");
  Statement find(db, "SELECT * FROM employee WHERE number = ?");
  Statement get(db, "SELECT * FROM employee WHERE id = ?");
  Statement update(db, "UPDATE employee SET name = ? WHERE id = ?");
  Statement remove(db, "DELETE FROM employee WHERE id = ?");
  const std::vector<uint8_t> filler(kFillerLength, ' ');
  std::mt19937 random(7);
  auto add = [&](int i) {
    const std::string number = number_of(i);
    const std::string name = name_of(random);
    // number and name end with this call, so SQLite takes its own copies. The filler outlives
    // every run of the statement and is bound without a copy.
    sqlite3_bind_text(insert.stmt, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    // The same amount as on our side, held as a whole number of ten-thousandths: 1234.5 * 10000 =
    // 12345000.
    sqlite3_bind_int(insert.stmt, 3, 12345000);
    sqlite3_bind_blob(insert.stmt, 4, filler.data(), static_cast<int>(filler.size()), SQLITE_STATIC);
    insert.run();
    return sqlite3_last_insert_rowid(db);
  };
  std::vector<int64_t> ids;
  // One transaction around the load saves a commit for each of its rows. It must be closed before
  // the timing starts, because the timed operations are meant to commit one by one.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < o.records; ++i) ids.push_back(add(i));
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  Results results;
  if (wants(o, "add")) {
    measure(results, "add", o.operations, [&](int i) { ids.push_back(add(o.records + i)); });
  }
  if (wants(o, "find")) {
    // Chosen beforehand, as on our side, so that the random draws and the formatting stay out of
    // the samples.
    std::vector<std::string> numbers;
    for (int i = 0; i < o.operations; ++i) {
      numbers.push_back(number_of(static_cast<int>(random() % static_cast<unsigned>(o.records))));
    }
    measure(results, "find", o.operations, [&](int i) {
      sqlite3_bind_text(find.stmt, 1, numbers[static_cast<size_t>(i)].c_str(), -1, SQLITE_TRANSIENT);
      find.run();
    });
  }
  if (wants(o, "put")) {
    std::vector<std::pair<int64_t, std::string>> changes;
    for (int i = 0; i < o.operations; ++i) {
      const int64_t id = ids[random() % ids.size()];
      changes.emplace_back(id, name_of(random));
    }
    measure(results, "put", o.operations, [&](int i) {
      // The row is fetched by id before it is updated, the counterpart of our 'G' before 'P'. In
      // the update the name is parameter 1 and the id parameter 2.
      const auto& [id, name] = changes[static_cast<size_t>(i)];
      sqlite3_bind_int64(get.stmt, 1, id);
      get.run();
      sqlite3_bind_text(update.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(update.stmt, 2, id);
      update.run();
    });
  }
  if (wants(o, "delete")) {
    std::shuffle(ids.begin(), ids.end(), random);
    measure(results, "delete", o.operations, [&](int i) {
      sqlite3_bind_int64(remove.stmt, 1, ids[static_cast<size_t>(i)]);
      remove.run();
    });
  }
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // This flag stands alone; the others take the next argument as their value, so it has to be
    // handled before the check for a missing value.
    if (flag == "--cpu") {
      o.cpu = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::string value = argv[++i];
    if (flag == "--records") o.records = std::stoi(value);
    if (flag == "--operations") o.operations = std::stoi(value);
    if (flag == "--layout-piece") o.layout_piece = std::stoul(value);
    if (flag == "--only") {
      o.ours = value == "ours";
      o.sqlite = value == "sqlite";
    }
    if (flag == "--kinds") {
      o.kinds.clear();
      // Cuts the list at its commas, and a missing comma counts as the end of the text. For
      // "add,put" the pieces start at 0 and 4, and the next start, 8, is past the length of 7 and
      // ends the loop.
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        o.kinds.push_back(value.substr(start, comma - start));
        start = comma + 1;
      }
    }
  }
  // One side finishes before the other starts, so their CPU times and kernel calls do not mix.
  const Results ours = o.ours ? run_ours(o) : Results{};
  const Results theirs = o.sqlite ? run_sqlite(o) : Results{};
  // A side that was not run, or did not open, has no entry for the kind and shows as zeros.
  auto figures = [](const Results& side, const char* kind) {
    return side.count(kind) ? side.at(kind) : Figures{};
  };
  std::printf("%d records of 400 bytes, %d operations of each kind, median microseconds per operation\n",
              o.records, o.operations);
  std::printf("%-8s %12s %12s %8s\n", "op", "record file", "sqlite", "ratio");
  for (const char* kind : kKinds) {
    if (!wants(o, kind)) continue;
    const double a = figures(ours, kind).median;
    const double b = figures(theirs, kind).median;
    // Below 1 the record file is faster: 5 us against 10 us prints 0.50. Without a SQLite time the
    // ratio is printed as 0 in place of a division by zero.
    std::printf("%-8s %12.1f %12.1f %8.2f\n", kind, a, b, b > 0 ? a / b : 0.0);
  }
  if (o.cpu) {
    std::printf("\nmean microseconds per operation (user + system), and our kernel calls per operation\n");
    std::printf("%-8s %15s %15s %7s %7s %7s %7s\n", "op", "record file", "sqlite", "reads", "writes", "tests",
                "locks");
    for (const char* kind : kKinds) {
      if (!wants(o, kind)) continue;
      const Figures a = figures(ours, kind);
      const Figures b = figures(theirs, kind);
      std::printf("%-8s %6.1f + %6.1f %6.1f + %6.1f %7.2f %7.2f %7.2f %7.2f\n", kind, a.user, a.system,
                  b.user, b.system, a.reads, a.writes, a.lock_tests, a.locks);
    }
  }
  return 0;
}
