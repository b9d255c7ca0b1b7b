// A fresh directory under /tmp for one test, removed with everything in it when the
// test ends; its path carries a trailing separator, as the environment's directories do.
#pragma once

#include <string>

namespace test_support {

class TempDirectory {
 public:
  TempDirectory() : TempDirectory("/tmp/") {}
  // Under another directory (its path with a trailing separator, in lower case).
  explicit TempDirectory(const std::string& parent);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // "/tmp/zpay-<process>-<n>-<random>/" (or under the parent given)
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }
  // Writes or reads a whole file of the directory (bytes as they are).
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace test_support
