// The temporary directory of a test (see harness_tempdir.h).
#include "tests/e2e/harness_tempdir.h"

#include <stdlib.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace e2e {
namespace {

// Gives the owner every right on the directories below, so that a test that took
// rights away (to see "access denied") does not leave its files behind.
void make_removable(const std::filesystem::path& directory) {
  std::error_code ignored;
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) make_removable(entry.path());
  }
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (::getenv("ZPAY_KEEP_TMP") != nullptr) {
    std::fprintf(stderr, "ZPAY_KEEP_TMP: kept %s\n", path_.c_str());
    return;
  }
  make_removable(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
