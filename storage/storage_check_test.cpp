// The checks of zpaycheck, through the library and through the tool itself.
#include "storage/storage_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "tests/support/kernel_calls.h"
#include "tests/support/storage_fixture.h"

namespace {

using test_support::StorageFixture;

// The tests start from the same small set of files; those that look for damage spoil it in the raw
// bytes or through an index call, then run the check and search its lines for the one naming the
// fault. Exit status and printed text are judged by starting the tool as a separate process, while
// the case table and the read count call the library in this one. Expected record numbers, names
// and counts follow from the nine employees SetUp adds.
struct ToolRun {
  int status;
  std::string output;
};

// The tool as a maintenance job runs it: standard input closed, so that a prompt
// waiting for a key could not get one.
ToolRun run_zpaycheck(const std::string& arguments = "") {
  const std::string command = std::string(ZPAY_BIN_DIR) + "/zpaycheck " + arguments + " 2>&1 <&-";
  FILE* pipe = ::popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = ::pclose(pipe);
  // Only a normal exit yields the tool's own status; a run ended by a signal gives -1, which
  // matches none of the statuses the tests expect.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class StorageCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fixture.open(), 0);
    // Nine employees: the primary index (4 keys a node) gets two levels.
    for (int i = 1; i <= 9; ++i) {
      // Record i gets the number 00000i and the name NAME(10-i), so record 3 is 000003 with NAME7,
      // and order by name is the reverse of order by number. The fixed zeros keep six characters
      // only for a single digit.
      fixture.set_employee("00000" + std::to_string(i), "NAME" + std::to_string(10 - i));
      int32_t record = 0;
      ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), 0);
    }
    test_support::reset_storage_state();
  }
  storage::IndexHeader index_header(int16_t file) {
    storage::IndexHeader header;
    storage::decode_index_header(reinterpret_cast<const uint8_t*>(fixture.read_file(file).data()), header);
    return header;
  }
  // Nodes lie in blocks of this size with the header in block 0, so node n starts at n times this
  // value. The 10 is the length of a primary key.
  uint16_t primary_node_size() const {
    return test_support::node_size_for(10, fixture.options().primary_max_keys);
  }

  test_support::MessageRecorder messages;
  StorageFixture fixture;
};

TEST_F(StorageCheckTest, FixtureIsClean) {
  storage::CheckReport report;
  EXPECT_EQ(storage::check_installation("ZPAY", "01", report), 0);
  // The streamed lines()[0] is evaluated only when the expectation fails, which is just when a
  // first line exists.
  EXPECT_TRUE(report.lines().empty()) << report.lines()[0];
  const ToolRun run = run_zpaycheck();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "zpaycheck: ZPAY 01: clean\n");
}

// A path table cut short (60 bytes: the header and 44 bytes of record 1): the files'
// directories cannot be known, so the tool says so in one line and ends with 2; no
// bell, no message identification, no prompt.
TEST_F(StorageCheckTest, APathTableCutShortIsOneLineAndStatusTwo) {
  const std::string table = fixture.user_directory() + "UTPATHTB.DAT";
  std::filesystem::resize_file(table, 60);
  const ToolRun run = run_zpaycheck();
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find("UTPATHTB.DAT: the path table cannot be read (status 5)"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find('\a'), std::string::npos) << "a bell";
  EXPECT_EQ(run.output.find("RTN"), std::string::npos) << "a prompt";
  EXPECT_EQ(run.output.find(":87/"), std::string::npos) << "a message of the path table";
}

TEST_F(StorageCheckTest, LeafWithTwoKeysOutOfOrderIsNamed) {
  const storage::IndexHeader header = index_header(test_support::kPrimaryIndex);
  // With two levels the root's first child is a leaf; at height 1 the root would itself be the
  // leaf and have no child to follow.
  ASSERT_EQ(header.height, 2);
  // The first leaf: the root's P0.
  std::string bytes = fixture.read_file(test_support::kPrimaryIndex);
  const size_t node = primary_node_size();
  const auto* root = reinterpret_cast<const uint8_t*>(bytes.data() + node * static_cast<size_t>(header.root));
  const int32_t leaf = runtime::get_be32(root + storage::index_layout::kNodeFirstChild);
  const size_t first_key = node * static_cast<size_t>(leaf) + storage::index_layout::kNodeEntries;
  // Step from one key to the next: 10 key bytes and the 4 bytes after them, so key 2 starts 14
  // bytes after key 1.
  const size_t entry = 10 + 4;
  std::string key1 = bytes.substr(first_key, 10);
  std::string key2 = bytes.substr(first_key + entry, 10);
  // Only the key bytes change places. Nothing precedes key 1 in the first leaf, so the break in
  // order shows at key 2, the one the check must name.
  bytes.replace(first_key, 10, key2);
  bytes.replace(first_key + entry, 10, key1);
  fixture.write_file(test_support::kPrimaryIndex, bytes);

  const ToolRun run = run_zpaycheck();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("ZPAY0103.DAT node " + std::to_string(leaf) + ": key 2"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("problems found"), std::string::npos);
}

TEST_F(StorageCheckTest, IndexLackingTheKeyOfARecordInUseIsNamed) {
  ASSERT_EQ(fixture.open(), 0);
  std::vector<uint8_t> key = fixture.secondary_key("NAME7", 3);
  // The key leaves the index alone; data record 3 stays in use, which gives a record without its
  // key.
  ASSERT_EQ(storage::index_delete(key.data(), fixture.secondary), 0);
  test_support::reset_storage_state();
  const ToolRun run = run_zpaycheck();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("ZPAY0104.DAT record 3: the key \"NAME7"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("is missing"), std::string::npos) << run.output;
}

TEST_F(StorageCheckTest, HeaderCountsThatAreOffAreNamed) {
  std::string bytes = fixture.read_file(test_support::kDataFile);
  auto* raw = reinterpret_cast<uint8_t*>(bytes.data());
  files::FileHeader header = files::decode_file_header(raw);
  // Three fields go wrong at once and each must get its own line, so the check may not stop at the
  // first. With nine records the count becomes 10, the highest falls short at 4, and hint 0 lies
  // below the lowest valid value, 1.
  header.in_use += 1;
  header.highest = 4;
  header.next_free = 0;
  files::encode_file_header(header, raw);
  fixture.write_file(test_support::kDataFile, bytes);
  const ToolRun run = run_zpaycheck();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("ZPAY0102.DAT header: records in use 10 but 9 are in use"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("ZPAY0102.DAT header: highest record in use 4 but it is 9"), std::string::npos);
  EXPECT_NE(run.output.find("ZPAY0102.DAT header: next-free hint 0"), std::string::npos);
}

// A data file's header that claims the largest capacity there is: reported at once, and
// the walk of its indexes against it goes no further than the records the file holds
// (it used to read two thousand million records, for minutes).
TEST_F(StorageCheckTest, CountsBeyondTheFileAreReportedAndNoWalkGoesPastTheFile) {
  std::string bytes = fixture.read_file(test_support::kDataFile);
  runtime::put_be32(reinterpret_cast<uint8_t*>(bytes.data()) + 8, INT32_MAX);  // the capacity
  fixture.write_file(test_support::kDataFile, bytes);
  storage::CheckReport report;
  // The library is called here instead of the tool so that the reads happen inside the counted
  // call.
  const test_support::KernelCalls calls =
      test_support::kernel_calls_of([&] { storage::check_installation("ZPAY", "01", report); });
  EXPECT_LT(calls.reads, 2000u) << "the files hold a few dozen records";
  std::string lines;
  for (const std::string& line : report.lines()) lines += line + "\n";
  EXPECT_NE(lines.find("ZPAY0102.DAT header: capacity 2147483647 is beyond any file"), std::string::npos)
      << lines;
}

TEST_F(StorageCheckTest, TreeFaultsAreEachNamed) {
  const storage::IndexHeader header = index_header(test_support::kPrimaryIndex);
  const size_t node = primary_node_size();
  struct Case {
    const char* what;
    void (*damage)(std::string& bytes, size_t node, const storage::IndexHeader& header);
    const char* expected;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer of Case.
  // The last case claims height 3 for a tree of two levels, so the walk looks for children below
  // the leaves and finds none.
  const Case cases[] = {
      {"a node in the tree marked free",
       [](std::string& b, size_t n, const storage::IndexHeader& h) {
         const auto* root = reinterpret_cast<const uint8_t*>(b.data() + n * static_cast<size_t>(h.root));
         const int32_t leaf = runtime::get_be32(root + 2);
         // Six bytes replace six, so the nodes after this one keep their offsets.
         b.replace(n * static_cast<size_t>(leaf), 6, 6, '\xFF');
       },
       "is in the tree but marked free"},
      {"a node outside the tree not marked free",
       [](std::string& b, size_t n, const storage::IndexHeader&) {
         // The length 2 must be given: without it the string would end at the leading zero byte
         // and be empty.
         b.replace(n * 20, 2, std::string("\0\1", 2));
       },
       "ZPAY0103.DAT node 20: is not in the tree and not marked free"},
      {"nodes in use miscounted",
       [](std::string& b, size_t, const storage::IndexHeader&) { b[7] = static_cast<char>(b[7] + 1); },
       "ZPAY0103.DAT header: nodes in use"},
      {"the damaged flag",
       [](std::string& b, size_t, const storage::IndexHeader&) { b[storage::index_layout::kDamaged] = 'Y'; },
       "ZPAY0103.DAT header: the index is marked damaged"},
      {"a wrong height",
       [](std::string& b, size_t, const storage::IndexHeader&) { b[storage::index_layout::kHeight + 1] = 3; },
       "has no child"},
  };
  // The header decoded above holds for each case because the undamaged bytes go back at the end of
  // every round. The expectations are non-fatal, so that restore is reached even when a case
  // fails.
  for (const Case& c : cases) {
    std::string bytes = fixture.read_file(test_support::kPrimaryIndex);
    const std::string original = bytes;
    c.damage(bytes, node, header);
    fixture.write_file(test_support::kPrimaryIndex, bytes);
    storage::CheckReport report;
    EXPECT_EQ(storage::check_installation("ZPAY", "01", report), 1) << c.what;
    bool named = false;
    for (const std::string& line : report.lines())
      named = named || line.find(c.expected) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": " << (report.lines().empty() ? "" : report.lines()[0]);
    fixture.write_file(test_support::kPrimaryIndex, original);
  }
}

TEST_F(StorageCheckTest, MissingDictionaryCannotBeRead) {
  const ToolRun run = run_zpaycheck("--company 02");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("ZPAY02FR.DAT"), std::string::npos) << run.output;
}

}  // namespace
