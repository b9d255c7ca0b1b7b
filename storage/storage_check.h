// The checks of the maintenance tool, as a library the tool and the tests share: the
// header counts of a record file, the B-tree of an index file, an automatic index
// against its data file, and all files of a module's dictionary. Each problem found is
// one line naming the file and the record or node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace storage {

// A repair a check can name beside its finding, for the tool's --repair: a record of a
// file (by its number in the dictionary) taken out (deleted, as record_op 'D' does), or
// one real field of it set to the value its other records give.
// One whole field written by a relink: a link, a head or a tail.
struct LinkWrite {
  int16_t file_number = 0;
  int32_t record = 0;
  int16_t field = 0;
  int32_t value = 0;
};

// take_out: record deleted; set_real: field set to value; relink: every write of
// `links`, made before any other repair of the same check (the totals set from the
// lines count what the relink put into a chain).
struct ProposedRepair {
  enum class Kind : uint8_t { take_out, set_real, relink };
  Kind kind = Kind::take_out;
  std::vector<LinkWrite> links;
  int16_t file_number = 0;
  int32_t record = 0;
  int16_t field = 0;
  double value = 0;
  std::string what;  // the line the repair says: "ZPAY0114.DAT record 9: ..."
};

class CheckReport {
 public:
  // A problem of a file's contents: "FILE where: what".
  void problem(const std::string& file, const std::string& where, const std::string& what);
  // A file that could not be read at all.
  void unreadable(const std::string& file, const std::string& what);
  // A file without which nothing else can be checked (the dictionary, the path table):
  // unreadable, and the check stops there.
  void stopped_at(const std::string& file, const std::string& what);
  const std::vector<std::string>& lines() const { return lines_; }
  int problems() const { return problems_; }
  bool any_unreadable() const { return unreadable_; }
  bool stopped() const { return stopped_; }
  // 0 clean, 1 problems found, 2 something could not be read.
  int exit_status() const { return unreadable_ ? 2 : problems_ > 0 ? 1 : 0; }
  // Told as each data file (with its indexes) is taken up: its name, its number from 1
  // and how many there are. A tool's progress line; nothing when unset.
  std::function<void(const std::string& file, int number, int count)> on_file;
  // The repairs the findings leave no doubt about.
  void propose(ProposedRepair repair) { proposals_.push_back(std::move(repair)); }
  const std::vector<ProposedRepair>& proposals() const { return proposals_; }

 private:
  std::vector<std::string> lines_;
  std::vector<ProposedRepair> proposals_;
  int problems_ = 0;
  bool unreadable_ = false;
  bool stopped_ = false;
};

using IndexKey = std::vector<uint8_t>;

// Records in use, highest in use, next-free hint (1 to capacity + 1) and capacity
// against the records on disk of an open record file.
void check_record_file(int16_t handle, CheckReport& report);
// The B-tree of an open index file: header, keys strictly ascending across the tree,
// every node but the root at least half full, all leaves at the height, the nodes in
// use counted and every other node marked free. The keys, in order, go to `keys_out`.
void check_index_tree(int16_t handle, CheckReport& report, std::vector<IndexKey>* keys_out);
// An automatic index against its data file: every record in use has exactly its key,
// every key names a record in use whose fields give that key.
void check_index_against_data(int16_t data_handle, int16_t index_handle, const std::vector<IndexKey>& keys,
                              CheckReport& report);
// Every file of the dictionary of module and company (AUSER, path table) and every
// index against its data file. A dictionary or path table that cannot be read whole
// stops the check with its one line. Returns the exit status of the report.
int check_installation(const char* module, const char* company, CheckReport& report);

// The numbers of the files the dictionary of module and company names (empty when it
// cannot be read): a check of files that may be missing asks before opening them.
std::vector<uint8_t> dictionary_file_numbers(const char* module, const char* company);

// A key as text: printable bytes as they are, others as \xNN, then "#record".
std::string describe_key(const IndexKey& key);

}  // namespace storage
