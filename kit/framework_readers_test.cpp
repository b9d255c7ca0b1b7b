// The installation's files read by the framework's own readers: every message of the
// compiled message file shows its wording through the message display, on the
// message line or in the message window as its source says, message 62 from the
// cache; the path table gives the programs their directories, and the print layouts
// open from the company-00 defaults. (The help, screen format and print layout
// loaders come later.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/message_file.h"
#include "dialogs/messages.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "kit/installation.h"
#include "kit/kit_test_support.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "shell/system_record.h"

namespace kit {
namespace {

struct SourceMessage {
  int code;
  bool window;
  char type;
  std::vector<std::string> lines;
};

// The messages as the kit's source writes them.
std::vector<SourceMessage> source_messages() {
  toml::parse_result parsed = toml::parse_file((test::kit_sources() / "messages.toml").string());
  EXPECT_TRUE(parsed) << "messages.toml parses";
  std::vector<SourceMessage> messages;
  if (!parsed) return messages;
  for (const toml::node& node : *parsed.table()["message"].as_array()) {
    const toml::table& t = *node.as_table();
    SourceMessage m{static_cast<int>(t["code"].value_or(0)), t["window"].value_or(false),
                    t["type"].value_or(std::string("R"))[0], {}};
    if (const toml::array* lines = t["text"].as_array())
      for (const toml::node& line : *lines) m.lines.push_back(line.value_or(std::string()));
    else
      m.lines.push_back(t["text"].value_or(std::string()));
    messages.push_back(m);
  }
  return messages;
}

std::string replace_argument(std::string text, const std::string& argument) {
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  for (size_t pct = text.find("%%"); pct != std::string::npos; pct = text.find("%%", pct + 1)) text.erase(pct, 1);
  return text;
}

std::vector<std::string> window_rows;

class MessagesOfTheInstallation : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    test::ToolRun run = test::run_zpaykit("install " + (dir.path() / "inst").string());
    ASSERT_EQ(run.status, 0) << run.err;
    platform::dos_files_reset_for_tests();
    dos.fake.environment["AFILES"] = (dir.path() / "inst" / "FILES").string() + "/";
    shell::system_record().initialised = 1;
    shell::set_program_context("ZPAY", "02.02", "Post Payroll", 14);
    dialogs::message_cache_reset_for_tests();
    // Function key 1 in the message window calls the system help; it takes a picture
    // of the window first.
    dialogs::message_hooks().system_help = [](char) {
      window_rows.clear();
      for (int row = 0; row < 24; ++row) window_rows.push_back(screen_text(row));
    };
    use_pc_screen();
    use_pc_key_definitions();
    console::shadow_recording_level() = 1;
  }
  void TearDown() override {
    dialogs::message_hooks() = dialogs::MessageHooks{};
    dialogs::message_cache_reset_for_tests();
    platform::dos_files_reset_for_tests();
  }
  static bool window_shows(const std::string& line) {
    for (const std::string& row : window_rows)
      if (row.find(line) != std::string::npos) return true;
    return false;
  }

  test::TempDir dir;
  platform::ScopedFakeDos dos;
};

TEST_F(MessagesOfTheInstallation, EveryMessageShowsItsWording) {
  const std::string argument = "ZPAY0114.DAT";
  std::vector<SourceMessage> messages = source_messages();
  ASSERT_GT(messages.size(), 50u);
  for (const SourceMessage& m : messages) {
    SCOPED_TRACE("message " + std::to_string(m.code));
    console::message_line_flag() = 0;
    console::clear_line(23);
    window_rows.clear();
    if (m.window) console.fake.type(std::string("\0;", 2) + "\r");  // F1, then any key
    EXPECT_EQ(dialogs::show_message(7, static_cast<int16_t>(m.code), argument.c_str()), m.code);
    if (m.window) {
      for (const std::string& line : m.lines) EXPECT_TRUE(window_shows(replace_argument(line, argument))) << line;
      char id[40];
      std::snprintf(id, sizeof id, "Message Number:%3d/%3d%c:", 7, m.code, m.type);
      EXPECT_TRUE(window_shows(id)) << id;
      EXPECT_TRUE(console.fake.keys.empty());
    } else {
      std::string id = "ZPAY14:02.02:7/" + std::to_string(m.code) + m.type + "-";
      EXPECT_EQ(screen_text(23, 0, static_cast<int>(id.size() + m.lines[0].size())), id + m.lines[0]);
    }
    EXPECT_EQ(console::message_line_flag(), 1);
  }
}

TEST_F(MessagesOfTheInstallation, MessageSixtyTwoComesFromTheCacheWithoutTheFile) {
  dialogs::load_message_cache();
  std::filesystem::remove(dir.path() / "inst" / "FILES" / "UTMESSAG.DAT");
  console::message_line_flag() = 0;
  EXPECT_EQ(dialogs::show_message(44, 62, ""), 62);
  EXPECT_EQ(screen_text(23, 0, 46), "ZPAY14:02.02:44/62R-Invalid Entry - Try Again.");
}

TEST_F(MessagesOfTheInstallation, PathTableNamesTheDirectoriesOfTheInstallation) {
  std::string root = (dir.path() / "inst").string();
  dos.fake.environment["AUSER"] = root + "/USER/";
  char prefix[52];
  ASSERT_EQ(files::path_lookup(1, prefix), 0);
  EXPECT_EQ(std::string(prefix), root + "/DATA/");
  ASSERT_EQ(files::path_lookup(2, prefix), 0);
  EXPECT_EQ(std::string(prefix), root + "/WORK/");
  ASSERT_EQ(files::path_lookup(3, prefix), 0);
  EXPECT_EQ(std::string(prefix), directory_prefix(ZPAY_KIT_PROGRAMS));
  EXPECT_EQ(files::path_lookup(4, prefix), -1);

  int16_t handle = -1;
  ASSERT_EQ(files::open_print_layouts(62, "ZPAY", "01", &handle), 0) << "the defaults of FILES/";
  files::fs_close(handle);
}

}  // namespace
}  // namespace kit
