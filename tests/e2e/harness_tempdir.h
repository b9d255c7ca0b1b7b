// A temporary directory for one end-to-end test: made under /tmp, removed with all
// it holds when the object goes, unless ZPAY_KEEP_TMP is set in the environment (then
// its path is printed so that the installation can be looked at after a failure).
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

class TempDir {
 public:
  // Makes /tmp/<prefix>-XXXXXX.
  explicit TempDir(const std::string& prefix = "zpay-e2e");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a name inside the directory.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
