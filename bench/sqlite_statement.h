// One prepared SQLite statement of a benchmark's baseline: prepared once (a statement
// that does not prepare ends the benchmark), bound by position, run to its end and
// reset for the next run.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
      std::exit(4);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
  Statement& bind(int at, int64_t value) {
    sqlite3_bind_int64(stmt, at, value);
    return *this;
  }
  Statement& bind(int at, double value) {
    sqlite3_bind_double(stmt, at, value);
    return *this;
  }
  // The text must outlive the run.
  Statement& bind(int at, const char* text) {
    sqlite3_bind_text(stmt, at, text, -1, SQLITE_STATIC);
    return *this;
  }
  Statement& bind(int at, const std::string& text) {
    sqlite3_bind_text(stmt, at, text.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  void run() {
    while (sqlite3_step(stmt) == SQLITE_ROW) {}
    sqlite3_reset(stmt);
  }
};

}  // namespace bench
