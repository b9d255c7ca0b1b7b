// What the kit's tests share: a temporary directory, writing a source into it,
// reading a file back, reading big-endian numbers at the offsets of the files' layouts,
// and running the zpaykit tool.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/dictionary.h"
#include "kit/toml_source.h"

namespace kit::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zpaykit-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
         static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
}

inline uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1));
}

// The zero-terminated text at `at`, read no further than `size` bytes.
inline std::string text_at(const std::vector<uint8_t>& b, size_t at, size_t size) {
  std::string s;
  for (size_t i = at; i < at + size && i < b.size() && b[i] != 0; ++i) s += static_cast<char>(b[i]);
  return s;
}

// A source written into a temporary file and parsed; the compile error, if the
// parse fails, is in `error`.
struct WrittenSource {
  TempDir dir;
  std::optional<Source> source;
  std::string error;
  explicit WrittenSource(const std::string& text, const std::string& name = "source.toml") {
    write_text(dir.path() / name, text);
    source = Source::load(dir.path() / name, error);
  }
};

// A source that must not compile, and what the one line must say after "file:".
struct SourceErrorCase {
  const char* name;
  const char* source;
  const char* error;
};

// Writes each case's source, compiles it with compile(source, error) -> bool, and
// expects the failure to name the file and line as the case says.
template <size_t N, class Compile>
void expect_source_errors(const SourceErrorCase (&cases)[N], Compile compile) {
  for (const SourceErrorCase& bad : cases) {
    WrittenSource written(bad.source);
    ASSERT_TRUE(written.source) << bad.name << ": " << written.error;
    std::string error;
    EXPECT_FALSE(compile(*written.source, error)) << bad.name;
    EXPECT_EQ(error, (written.dir.path() / "source.toml").string() + ":" + bad.error) << bad.name;
  }
}

// Runs zpaykit with the arguments; the exit status, and what it wrote to stderr.
struct ToolRun {
  int status;
  std::string out, err;
};

inline ToolRun run_zpaykit(const std::string& arguments) {
  TempDir scratch;
  std::string command = std::string(ZPAYKIT) + " " + arguments + " >" + (scratch.path() / "out").string() +
                        " 2>" + (scratch.path() / "err").string();
  int status = std::system(command.c_str());
  auto slurp = [&](const char* name) {
    std::vector<uint8_t> b = read_bytes(scratch.path() / name);
    return std::string(b.begin(), b.end());
  };
  return {WEXITSTATUS(status), slurp("out"), slurp("err")};
}

// The kit's own source directory.
inline std::filesystem::path kit_sources() {
  return ZPAY_KIT_SOURCES;
}

// The payroll dictionary as the kit's source defines it.
inline Dictionary kit_dictionary() {
  std::string error;
  std::optional<Source> source = Source::load(kit_sources() / "dictionary.toml", error);
  std::optional<Dictionary> dictionary = source ? read_dictionary(*source, error) : std::nullopt;
  EXPECT_TRUE(dictionary) << error;
  return dictionary ? *dictionary : Dictionary{};
}

}  // namespace kit::test
