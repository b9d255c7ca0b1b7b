// A program that leaves from inside an operation: the leave unwinds first, so the index
// operation's work frame gives its arena blocks and the lock on node 0 back, and only
// then does the dispatcher reset the program's state and name the next program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_service.h"
#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"
#include "runtime/program_leave.h"
#include "runtime/system_record.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"

namespace shell {
namespace {

using test_support::StorageFixture;
using test_support::StorageFixtureOptions;

// One index node: the fifth key needs a second node, which there is not.
StorageFixture* fixture = nullptr;
bool entered = false;
int16_t node_zero_lock_while_shown = -1;

// The operator leaves for the module menu from the message that reports the full index
// (as the exit line lets him from a message window), while the insert still holds its
// work frame. Another station could lock node 0 meanwhile.
void leave_from_the_message(runtime::MessageLocation, int16_t status, const char*) {
  if (status != storage::kFileFull) return;
  std::string path = fixture->file_path(test_support::kPrimaryIndex);
  int16_t other = -1;
  if (files::fs_open(path.data(), 0, &other) == 0) {
    node_zero_lock_while_shown = files::fs_lock(0, storage::index_layout::kHeaderSize, other);
    files::fs_close(other);
  }
  runtime::go_to_program("P00");
}

int16_t fill_the_index() {
  entered = true;
  if (fixture->open() != 0) return 0;
  for (int i = 1; i <= 5; ++i) {
    const std::vector<uint8_t> key = fixture->primary_key("00000" + std::to_string(i), i);
    storage::index_insert(key.data(), fixture->primary);
  }
  return 0;
}

const ProgramRecord kTable[] = {
    {"ZPAY00", nullptr, "00"}, {"ZPAY10", fill_the_index, "02"}, {nullptr, nullptr, nullptr}};
const ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kTable};

class ProgramLeaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StorageFixtureOptions options;
    options.index_capacity = 1;
    own_fixture = std::make_unique<StorageFixture>(options);
    fixture = own_fixture.get();
    dos.fake.environment["AUSER"] = fixture->user_directory();
    set_executable(kOverlay02);
    startup_reset_for_tests();
    runtime::system_record().initialised = 1;
    runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
    storage::set_message_sink(leave_from_the_message);
    entered = false;
    node_zero_lock_while_shown = -1;
  }
  void TearDown() override {
    storage::set_message_sink(nullptr);
    fixture = nullptr;
    startup_reset_for_tests();
  }
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
  std::unique_ptr<StorageFixture> own_fixture;
};

TEST_F(ProgramLeaveTest, ALeaveFromInsideAnIndexOperationUnwindsBeforeTheReset) {
  std::optional<int> ended = platform::exit_status_of([] { EXPECT_EQ(run_program("ZPAY1002.OVR"), 0); });
  EXPECT_FALSE(ended.has_value()) << "the process ended (\"Allocation Error\")";
  EXPECT_TRUE(entered);
  EXPECT_EQ(node_zero_lock_while_shown, 0) << "node 0 stayed locked while the message was shown";
  EXPECT_EQ(std::string(runtime::next_program_name()), "ZPAY0002.OVR");
  // Nothing of the program is left (the whole arena can be taken again), and the full
  // index was marked damaged before the message the operator left from.
  const uint16_t whole_arena = runtime::kArenaSize - 3 * runtime::kBlockHeaderSize;
  EXPECT_NE(runtime::arena_alloc(whole_arena), runtime::kNullFar);
  runtime::arena_reset();
  storage::IndexHeader header;
  storage::decode_index_header(
      reinterpret_cast<const uint8_t*>(fixture->read_file(test_support::kPrimaryIndex).data()), header);
  EXPECT_EQ(header.damaged, storage::index_layout::kDamagedMark);
}

}  // namespace
}  // namespace shell
