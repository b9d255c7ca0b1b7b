// Reading the kit's TOML sources: a parsed file with its path and lines, and a reader
// whose typed look-ups keep the first thing wrong as one line "file:line: what".
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace kit {

// Move-only: a copied TOML tree loses the source positions its nodes carry.
class Source {
 public:
  Source() = default;
  Source(Source&&) = default;
  Source& operator=(Source&&) = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // Parses the file; on failure `error` holds "file:line: what".
  static std::optional<Source> load(const std::filesystem::path& path, std::string& error);

  const toml::table& root() const { return root_; }
  const std::filesystem::path& path() const { return path_; }
  int line(const toml::node& node) const;
  // The file line on which row `row` (from 0) of a multi-line string value stands.
  int string_row_line(const toml::node& node, int row) const;
  std::string where(int line) const;

 private:
  std::filesystem::path path_;
  toml::table root_;
  std::vector<std::string> lines_;
};

// What an absent list or table iterates over (iterating a copy would lose the
// source lines of its nodes).
inline const toml::array kNoArray;
inline const toml::table kNoTable;

class Reader {
 public:
  explicit Reader(const Source& source) : source_(source) {}

  const Source& source() const { return source_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Keeps the first failure only: later ones follow from it more often than not.
  void fail(const toml::node& where, const std::string& what);
  void fail_at_line(int line, const std::string& what);

  // Fails on every key of the table that is not in the list (a misspelt key would
  // otherwise be silently ignored).
  void allow_keys(const toml::table& table, std::initializer_list<std::string_view> keys);

  // Required values: a missing or ill-typed one fails at the table (or the value).
  std::optional<int64_t> integer(const toml::table& table, std::string_view key, int64_t low, int64_t high);
  std::optional<std::string> text(const toml::table& table, std::string_view key, size_t max_length);
  // Optional values: the default when the key is absent.
  int64_t integer_or(const toml::table& table, std::string_view key, int64_t low, int64_t high,
                     int64_t otherwise);
  std::string text_or(const toml::table& table, std::string_view key, size_t max_length,
                      std::string_view otherwise);
  double real_or(const toml::table& table, std::string_view key, double otherwise);
  bool flag_or(const toml::table& table, std::string_view key, bool otherwise);
  // A one-character text whose character must be one of `allowed` (any when empty).
  char letter_or(const toml::table& table, std::string_view key, std::string_view allowed, char otherwise);

  // The array of tables (or of inline tables) under key; empty when absent.
  std::vector<const toml::table*> tables(const toml::table& table, std::string_view key);
  const toml::table* subtable(const toml::table& table, std::string_view key);

 private:
  const Source& source_;
  std::string error_;
};

}  // namespace kit
