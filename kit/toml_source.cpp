// TOML sources and their checked look-ups (see toml_source.h).
#include "kit/toml_source.h"

#include <fstream>
#include <sstream>

namespace kit {

// Turns a TOML file into a tree with source positions and checks the values that callers look up
// in it. load parses the whole text and also keeps it split into lines, which string_row_line
// needs to see how a string opens. Reader borrows that Source; on a wrong value its look-ups pass
// the reason to fail, which ends in fail_at_line, and hand back a default or an empty result.
// Since such a result does not show the failure, the caller must ask ok() before relying on what
// was read.
std::optional<Source> Source::load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot read the source file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  toml::parse_result parsed = toml::parse(content, path.string());
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    error = path.string() + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return std::nullopt;
  }
  Source source;
  source.path_ = path;
  // Moving the table out keeps the positions of its nodes, on which line() and so the messages of
  // Reader depend.
  source.root_ = std::move(parsed).table();
  std::string line;
  // The file was read in binary mode, so the lines of a CRLF file keep their "\r" here;
  // string_row_line allows for it.
  std::istringstream lines(content);
  while (std::getline(lines, line)) source.lines_.push_back(line);
  return source;
}

int Source::line(const toml::node& node) const {
  return static_cast<int>(node.source().begin.line);
}

int Source::string_row_line(const toml::node& node, int row) const {
  int first = line(node);
  // A newline right after the opening delimiter is not part of the value.
  size_t column = node.source().begin.column;
  if (first >= 1 && static_cast<size_t>(first) <= lines_.size()) {
    const std::string& opening = lines_[static_cast<size_t>(first - 1)];
    size_t start = column > 0 ? column - 1 : 0;
    size_t after = start;
    while (after < opening.size() && (opening[after] == '\'' || opening[after] == '"')) ++after;
    // Fewer than three quotes open a one-line string, so "" does not count as an opening
    // delimiter. For column 8, start is 7 and after must reach 10, with only blanks behind it.
    if (after >= start + 3 && opening.find_first_not_of(" \t\r", after) == std::string::npos) ++first;
  }
  return first + row;
}

std::string Source::where(int line) const {
  return path_.string() + ":" + std::to_string(line) + ": ";
}

void Reader::fail(const toml::node& where, const std::string& what) {
  fail_at_line(source_.line(where), what);
}

void Reader::fail_at_line(int line, const std::string& what) {
  // The prefix from where() is not empty, so ok() turns false even when what is an empty text.
  if (error_.empty()) error_ = source_.where(line) + what;
}

void Reader::allow_keys(const toml::table& table, std::initializer_list<std::string_view> keys) {
  // The table iterates in key order, not file order: of two unknown keys, the one first by name is
  // reported.
  for (const auto& [key, value] : table) {
    bool known = false;
    for (std::string_view k : keys) known = known || key.str() == k;
    if (!known) fail(value, "unknown key \"" + std::string(key.str()) + "\"");
  }
}

std::optional<int64_t> Reader::integer(const toml::table& table, std::string_view key, int64_t low,
                                       int64_t high) {
  const toml::node* node = table.get(key);
  if (!node) {
    fail(table, "\"" + std::string(key) + "\" is missing");
    return std::nullopt;
  }
  std::optional<int64_t> value = node->value<int64_t>();
  // value<int64_t>() also converts, for instance 3.0 to 3; is_integer() is what refuses a value
  // not written as an integer.
  if (!node->is_integer() || !value) {
    fail(*node, "\"" + std::string(key) + "\" must be a whole number");
    return std::nullopt;
  }
  // Both bounds are allowed values: from 1 to 99, 99 passes and 100 fails.
  if (*value < low || *value > high) {
    fail(*node, "\"" + std::string(key) + "\" is " + std::to_string(*value) + ", outside " +
                    std::to_string(low) + " to " + std::to_string(high));
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> Reader::text(const toml::table& table, std::string_view key, size_t max_length) {
  const toml::node* node = table.get(key);
  if (!node) {
    fail(table, "\"" + std::string(key) + "\" is missing");
    return std::nullopt;
  }
  if (!node->is_string()) {
    fail(*node, "\"" + std::string(key) + "\" must be a text in quotes");
    return std::nullopt;
  }
  std::string value = **node->as_string();
  // Unsigned, because a plain char may be negative from 80h up and would pass the test. Once all
  // is ASCII, the byte count below is the number of characters.
  for (unsigned char c : value) {
    if (c >= 0x80) {
      fail(*node, "\"" + std::string(key) + "\" holds a character outside ASCII");
      return std::nullopt;
    }
  }
  if (value.size() > max_length) {
    fail(*node, "\"" + std::string(key) + "\" is " + std::to_string(value.size()) +
                    " characters long, at most " + std::to_string(max_length) + " fit");
    return std::nullopt;
  }
  return value;
}

int64_t Reader::integer_or(const toml::table& table, std::string_view key, int64_t low, int64_t high,
                           int64_t otherwise) {
  // Only an absent key is silent. A value that is present but wrong is recorded by integer and
  // still comes back as the default.
  if (!table.contains(key)) return otherwise;
  return integer(table, key, low, high).value_or(otherwise);
}

std::string Reader::text_or(const toml::table& table, std::string_view key, size_t max_length,
                            std::string_view otherwise) {
  if (!table.contains(key)) return std::string(otherwise);
  return text(table, key, max_length).value_or(std::string(otherwise));
}

double Reader::real_or(const toml::table& table, std::string_view key, double otherwise) {
  const toml::node* node = table.get(key);
  if (!node) return otherwise;
  // Whole numbers count as numbers too: 3 is read as 3.0.
  if (!node->is_number()) {
    fail(*node, "\"" + std::string(key) + "\" must be a number");
    return otherwise;
  }
  return node->value<double>().value_or(otherwise);
}

bool Reader::flag_or(const toml::table& table, std::string_view key, bool otherwise) {
  const toml::node* node = table.get(key);
  if (!node) return otherwise;
  if (!node->is_boolean()) {
    fail(*node, "\"" + std::string(key) + "\" must be true or false");
    return otherwise;
  }
  return **node->as_boolean();
}

char Reader::letter_or(const toml::table& table, std::string_view key, std::string_view allowed,
                       char otherwise) {
  if (!table.contains(key)) return otherwise;
  std::optional<std::string> value = text(table, key, 1);
  if (!value) return otherwise;
  // text has already refused two or more characters, so the size test catches the empty string,
  // and it must come before the access to the first character.
  if (value->size() != 1 || (!allowed.empty() && allowed.find((*value)[0]) == std::string_view::npos)) {
    std::string choices;
    // For the allowed letters "HS" this builds "H, S".
    for (char c : allowed) choices += std::string(choices.empty() ? "" : ", ") + c;
    fail(*table.get(key),
         "\"" + std::string(key) + "\" must be one letter" + (allowed.empty() ? "" : " of " + choices));
    return otherwise;
  }
  return (*value)[0];
}

// The pointers lead into the tree of the Source and hold only as long as that tree does. Entries
// that are not tables are reported and left out, so the result can be shorter than the list.
std::vector<const toml::table*> Reader::tables(const toml::table& table, std::string_view key) {
  std::vector<const toml::table*> result;
  const toml::node* node = table.get(key);
  if (!node) return result;
  const toml::array* array = node->as_array();
  if (!array) {
    fail(*node, "\"" + std::string(key) + "\" must be a list of tables");
    return result;
  }
  for (const toml::node& element : *array) {
    if (const toml::table* t = element.as_table()) {
      result.push_back(t);
    } else {
      fail(element, "every entry of \"" + std::string(key) + "\" must be a table");
    }
  }
  return result;
}

// nullptr stands for an absent key and for a value of another type; only the second records a
// failure.
const toml::table* Reader::subtable(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (!node) return nullptr;
  if (!node->is_table()) {
    fail(*node, "\"" + std::string(key) + "\" must be a table");
    return nullptr;
  }
  return node->as_table();
}

}  // namespace kit
