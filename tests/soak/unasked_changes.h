// The changes Post Payroll makes to the posting files without asking, which a random
// stream of keys may therefore make too: the posting date an entry run starts with is
// stored in record 0 of the posting header file as soon as it is entered, and the
// fields of a posting that is there (its source and whether its lines need a
// department) are written back when the operator leaves them. Taken from the files
// before the keys, and put back after them, so that every other byte of the files can
// then be compared with what it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soak {

class UnaskedChanges {
 public:
  // Reads them from the installation's posting header file; error() says why not.
  explicit UnaskedChanges(const std::filesystem::path& installation);
  const std::string& error() const { return error_; }

  // Writes back those that differ now; the fields changed, as "record 12 source" and
  // "last posting date", for the figures. error() says when it could not.
  std::vector<std::string> put_back(const std::filesystem::path& installation);

 private:
  struct Posting {
    std::string source;
    char department_required = 0;
  };
  int32_t last_posting_date_ = 0;
  std::vector<Posting> postings_;  // records 1 and on of the header file
  std::string error_;
};

}  // namespace soak
