// A temporary directory for one test (see temp_directory.h).
#include "tests/support/temp_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

TempDirectory::TempDirectory() {
  char pattern[] = "/tmp/zpay-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(pattern) + "/";
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDirectory::read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDirectory::exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

}  // namespace test_support
