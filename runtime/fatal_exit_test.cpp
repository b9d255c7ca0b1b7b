// How the process ends: the fatal exit with and without a signal, a routed signal,
// and the out-of-memory stop naming program, version, location and size.
#include "runtime/fatal_exit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"
#include "shell/startup.h"

namespace runtime {
namespace {

class FatalExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::startup_reset_for_tests();
    shell::console_init();
    console.fake.output.clear();
  }
  void TearDown() override { shell::startup_reset_for_tests(); }
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
};

TEST_F(FatalExitTest, SignalZeroIsTheQuietOrdinaryEnd) {
  EXPECT_EQ(platform::exit_status_of([] { fatal_exit(0); }), 0);
  EXPECT_EQ(console.fake.output, "");
  for (int signal = 1; signal <= 22; ++signal) EXPECT_EQ(dos.fake.signal_state[signal], 0) << signal;
}

TEST_F(FatalExitTest, RoutedSignalIsReportedAndEndsWith255) {
  ASSERT_NE(dos.fake.routed_handler, nullptr);
  EXPECT_EQ(platform::exit_status_of([this] { dos.fake.routed_handler(15); }), 255);
  // Print at cursor puts a carriage return before every line feed.
  EXPECT_EQ(console.fake.output, "\r\r\n  SIGNAL 15 CAUGHT!\r\r\n");
}

TEST_F(FatalExitTest, OutOfMemoryNamesProgramVersionLocationAndSize) {
  set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  EXPECT_EQ(platform::exit_status_of([] { out_of_memory(MessageLocation{7}, 500); }), 0);
  EXPECT_EQ(console.fake.output, "\r\n\aZPAY10:02.00:7/26R Out Of Memory. Size Needed - 500\r\n");
}

}  // namespace
}  // namespace runtime
