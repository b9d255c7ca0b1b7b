// A temporary directory for one test (see temp_directory.h).
#include "tests/support/temp_directory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// The name has no upper-case letter: the system upper-cases whole paths, and two
// directories that differ only in case must never meet under /tmp.
TempDirectory::TempDirectory(const std::string& parent) {
  static unsigned counter = 0;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Under /tmp the process makes it unique; a parent of its own needs a short name
    // only (the path table holds directories of 51 characters).
    const std::string name = parent == "/tmp/" ? "zpay-" + std::to_string(::getpid()) + "-" : "z";
    std::string candidate =
        parent + name + std::to_string(++counter) + "-" + std::to_string(random() % 1000000u);
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      path_ = candidate + "/";
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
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

bool TempDirectory::exists(const std::string& name) const {
  return std::filesystem::exists(path_ + name);
}

}  // namespace test_support
