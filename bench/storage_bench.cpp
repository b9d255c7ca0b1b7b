// The storage benchmark: on one file of employee-like records (about 400 bytes, a
// 6-character 'P' key and a 29-character 'S' key) times add, find by key, a put that
// changes the 'S' key, and delete, one operation at a time as a station does them, and
// the same operations on SQLite (same fields, two indexes, autocommit, WAL,
// synchronous=OFF) in the same run. Prints the median time of each and the ratio.
//   storage_bench [--records N] [--operations M] [--only ours|sqlite] [--kinds add,find,put,delete]
#include <sqlite3.h>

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
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kKinds[] = {"add", "find", "put", "delete"};
constexpr int kNameLength = 29;
constexpr int kFillerLength = 400 - 6 - kNameLength - 4 - 8 - 2 - 4;

struct Options {
  int records = 100000;
  int operations = 2000;
  bool ours = true;
  bool sqlite = true;
  std::vector<std::string> kinds{std::begin(kKinds), std::end(kKinds)};
};

std::string number_of(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", i % 1000000);
  return text;
}

std::string name_of(std::mt19937& random) {
  static const char* surnames[] = {"ANDERSON", "BAKER", "CLARK", "DAVIS", "EVANS", "FOSTER", "GARCIA", "HARRIS"};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %05u %08u", surnames[random() % 8], static_cast<unsigned>(random() % 100000),
                static_cast<unsigned>(random()));
  return std::string(text).substr(0, kNameLength);
}

double median_us(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

template <typename F>
double time_us(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

bool wants(const Options& o, const char* kind) {
  return std::find(o.kinds.begin(), o.kinds.end(), kind) != o.kinds.end();
}

// ----- our record file ---------------------------------------------------------------

std::map<std::string, double> run_ours(const Options& o) {
  test_support::StorageFixtureOptions f;
  f.record_length = 400;
  f.name_length = kNameLength;
  f.data_capacity = o.records + o.operations + 10;
  f.index_capacity = 20000 + o.records / 4;
  f.primary_max_keys = 72;    // 1014-byte nodes of 10-byte keys
  f.secondary_max_keys = 26;  // 968-byte nodes of 33-byte keys
  f.max_height = 10;
  test_support::StorageFixture fixture(f);
  storage::set_messages_off(true);
  if (fixture.open() != 0) {
    std::fprintf(stderr, "storage_bench: cannot open the fixture\n");
    return {};
  }
  std::mt19937 random(7);
  auto add = [&](int i) {
    fixture.set_employee(number_of(i), name_of(random));
    const double amount = 1234.5;
    storage::set_field(2, test_support::kAmountField, &amount, fixture.data);
    int32_t record = 0;
    if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'A') != 0) std::fprintf(stderr, "add failed\n");
    return record;
  };
  std::vector<int32_t> records;
  for (int i = 0; i < o.records; ++i) records.push_back(add(i));

  std::map<std::string, std::vector<double>> samples;
  if (wants(o, "add")) {
    for (int i = 0; i < o.operations; ++i) {
      int32_t record = 0;
      samples["add"].push_back(time_us([&] { record = add(o.records + i); }));
      records.push_back(record);
    }
  }
  if (wants(o, "find")) {
    for (int i = 0; i < o.operations; ++i) {
      const int which = static_cast<int>(random() % static_cast<unsigned>(o.records));
      std::vector<uint8_t> key = fixture.primary_key(number_of(which), 0);
      samples["find"].push_back(time_us([&] {
        int32_t record = storage::index_find(key.data(), test_support::kNumberLength, 0, fixture.primary);
        if (record <= 0 || storage::record_op(storage::kDataRecordType, record, fixture.data, 'G') != 0) {
          std::fprintf(stderr, "find failed\n");
        }
      }));
    }
  }
  if (wants(o, "put")) {
    for (int i = 0; i < o.operations; ++i) {
      int32_t record = records[random() % records.size()];
      const std::string name = name_of(random);
      samples["put"].push_back(time_us([&] {
        storage::record_op(storage::kDataRecordType, record, fixture.data, 'G');
        storage::set_field(storage::kDataRecordType, test_support::kNameField, name.c_str(), fixture.data);
        if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'P') != 0) std::fprintf(stderr, "put failed\n");
      }));
    }
  }
  if (wants(o, "delete")) {
    std::shuffle(records.begin(), records.end(), random);
    for (int i = 0; i < o.operations; ++i) {
      int32_t record = records[static_cast<size_t>(i)];
      samples["delete"].push_back(time_us([&] {
        if (storage::record_op(storage::kDataRecordType, record, fixture.data, 'D') != 0) std::fprintf(stderr, "delete failed\n");
      }));
    }
  }
  std::map<std::string, double> medians;
  for (auto& [kind, values] : samples) medians[kind] = median_us(values);
  return medians;
}

// ----- SQLite ------------------------------------------------------------------------

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  void run() {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
  }
};

std::map<std::string, double> run_sqlite(const Options& o) {
  test_support::TempDirectory directory;
  sqlite3* db = nullptr;
  sqlite3_open((directory.path() + "bench.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE employee (id INTEGER PRIMARY KEY, number TEXT, name TEXT, amount INTEGER, hours REAL,"
               " count INTEGER, date INTEGER, filler BLOB);"
               "CREATE INDEX employee_number ON employee(number);"
               "CREATE INDEX employee_name ON employee(name);",
               nullptr, nullptr, nullptr);
  Statement insert(db, "INSERT INTO employee (number, name, amount, hours, count, date, filler) VALUES (?, ?, ?, 0, 0, 0, ?)");
  Statement find(db, "SELECT * FROM employee WHERE number = ?");
  Statement get(db, "SELECT * FROM employee WHERE id = ?");
  Statement update(db, "UPDATE employee SET name = ? WHERE id = ?");
  Statement remove(db, "DELETE FROM employee WHERE id = ?");
  const std::vector<uint8_t> filler(kFillerLength, ' ');
  std::mt19937 random(7);
  auto add = [&](int i) {
    const std::string number = number_of(i);
    const std::string name = name_of(random);
    sqlite3_bind_text(insert.stmt, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.stmt, 3, 12345000);
    sqlite3_bind_blob(insert.stmt, 4, filler.data(), static_cast<int>(filler.size()), SQLITE_STATIC);
    insert.run();
    return sqlite3_last_insert_rowid(db);
  };
  std::vector<int64_t> ids;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < o.records; ++i) ids.push_back(add(i));
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  std::map<std::string, std::vector<double>> samples;
  if (wants(o, "add")) {
    for (int i = 0; i < o.operations; ++i) {
      int64_t id = 0;
      samples["add"].push_back(time_us([&] { id = add(o.records + i); }));
      ids.push_back(id);
    }
  }
  if (wants(o, "find")) {
    for (int i = 0; i < o.operations; ++i) {
      const std::string number = number_of(static_cast<int>(random() % static_cast<unsigned>(o.records)));
      samples["find"].push_back(time_us([&] {
        sqlite3_bind_text(find.stmt, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        find.run();
      }));
    }
  }
  if (wants(o, "put")) {
    for (int i = 0; i < o.operations; ++i) {
      const int64_t id = ids[random() % ids.size()];
      const std::string name = name_of(random);
      samples["put"].push_back(time_us([&] {
        sqlite3_bind_int64(get.stmt, 1, id);
        get.run();
        sqlite3_bind_text(update.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update.stmt, 2, id);
        update.run();
      }));
    }
  }
  if (wants(o, "delete")) {
    std::shuffle(ids.begin(), ids.end(), random);
    for (int i = 0; i < o.operations; ++i) {
      const int64_t id = ids[static_cast<size_t>(i)];
      samples["delete"].push_back(time_us([&] {
        sqlite3_bind_int64(remove.stmt, 1, id);
        remove.run();
      }));
    }
  }
  std::map<std::string, double> medians;
  for (auto& [kind, values] : samples) medians[kind] = median_us(values);
  return medians;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--records") o.records = std::stoi(value);
    if (flag == "--operations") o.operations = std::stoi(value);
    if (flag == "--only") {
      o.ours = value == "ours";
      o.sqlite = value == "sqlite";
    }
    if (flag == "--kinds") {
      o.kinds.clear();
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        o.kinds.push_back(value.substr(start, comma - start));
        start = comma + 1;
      }
    }
  }
  const auto ours = o.ours ? run_ours(o) : std::map<std::string, double>{};
  const auto theirs = o.sqlite ? run_sqlite(o) : std::map<std::string, double>{};
  std::printf("%d records of 400 bytes, %d operations of each kind, median microseconds per operation\n",
              o.records, o.operations);
  std::printf("%-8s %12s %12s %8s\n", "op", "record file", "sqlite", "ratio");
  for (const char* kind : kKinds) {
    if (!wants(o, kind)) continue;
    const double a = ours.count(kind) ? ours.at(kind) : 0;
    const double b = theirs.count(kind) ? theirs.at(kind) : 0;
    std::printf("%-8s %12.1f %12.1f %8.2f\n", kind, a, b, b > 0 ? a / b : 0.0);
  }
  return 0;
}
