// The installation's files read by the framework's own readers, against what the kit's
// sources say:
// - every message of the compiled message file shows its wording through the message
//   display, on the message line or in the message window as its source says, message
//   62 from the cache;
// - every text of the two help files is found by help with its four values and shows
//   its lines in the message window, the framework's own texts and the menus of the
//   installed programs among them; with AHELP set the four values stand instead;
// - the sample form set loads for program 99, its forms paint their pictures and show
//   their fields where the pictures mark them, repeated as the source says; function
//   key 1 in a field shows the field's help;
// - the sample print layout loads for program 99, report 1, with the sizes of its
//   source, and prints every section into a report file as its lines draw it, fields
//   at their columns and repetitions at their offsets, the page filled to its length;
// - the path table gives the programs their directories, and the print layouts open
//   from the company-00 defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/help.h"
#include "dialogs/keyed_screen_fixture.h"
#include "dialogs/message_file.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "storage/record_file.h"
#include "forms/screen_formats.h"
#include "kit/installation.h"
#include "kit/kit_test_support.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/system_record.h"
#include "tests/support/dialogs_fixture.h"

namespace kit {
namespace {

using dialogs::kEscape;
using dialogs::kF1;
using dialogs::kReturn;
using dialogs::kUp;

toml::table parse_source(const std::filesystem::path& relative) {
  toml::parse_result parsed = toml::parse_file((test::kit_sources() / relative).string());
  EXPECT_TRUE(parsed) << relative << " parses";
  return parsed ? std::move(parsed).table() : toml::table{};
}

const toml::array& array_of(const toml::table& t, const char* key) {
  static const toml::array none;
  const toml::array* a = t[key].as_array();
  return a ? *a : none;
}

// The lines of a multi-line source text, without the blank lines that end it.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  return lines;
}

std::string padded(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// A field of a form or layout source: where its picture marks it (a form's on the
// screen; a layout's line number from 1 and its index in the line), and what the
// source defines.
struct SourceField {
  std::string name;
  int row, column, width;
  bool variable;
  int number;  // the variable number, or the data field's number
  int file;    // the data field's file
  char type;
};

// What the test gives a field of form or section `group` (at call `call` of a repeated
// section) and the text it expects the field to show or print.
struct FieldValue {
  int group;
  int call;
  const char* name;
  double real;
  int16_t integer;
  const char* text;
  const char* shown;
};

template <size_t N>
const FieldValue* value_for(const FieldValue (&values)[N], int group, int call, const std::string& name) {
  for (const FieldValue& v : values)
    if (v.group == group && v.call == call && name == v.name) return &v;
  return nullptr;
}

// The values behind the fields: a program variable of each variable field's data
// type, bound once ('S' a form's, 'R' a layout section's), and the one data file of
// company 01 whose record buffer holds the data fields' values.
class GivenValues {
 public:
  void give(char kind, int group, const SourceField& field, const FieldValue& value) {
    if (!field.variable) {
      if (data_file_ < 0) {
        file_list_[0] = {static_cast<int16_t>(field.file), 0, 0, &data_file_};
        ASSERT_EQ(storage::open_files("ZPAY", "01", file_list_), 0);
      }
      ASSERT_EQ(storage::find_open_file("ZPAY", "01", static_cast<int16_t>(field.file)), data_file_)
          << "one data file";
      ASSERT_EQ(storage::set_field(storage::kDataRecordType, static_cast<int16_t>(field.number), value.text,
                                   data_file_),
                0);
      return;
    }
    auto [slot, added] = variables_.try_emplace(std::to_string(group) + "/" + field.name);
    Variable& variable = slot->second;
    variable.real = value.real;
    variable.integer = value.integer;
    std::snprintf(variable.text, sizeof variable.text, "%s", value.text);
    if (!added) return;
    void* address = field.type == 'T' || field.type == 'C' ? static_cast<void*>(variable.text)
                    : field.type == 'I'                    ? static_cast<void*>(&variable.integer)
                                                           : static_cast<void*>(&variable.real);
    ASSERT_EQ(
        forms::bind_variable(kind, static_cast<uint8_t>(group), static_cast<int16_t>(field.number), address),
        0)
        << field.name;
  }
  void close() {
    if (data_file_ >= 0) storage::close_files(file_list_);
    data_file_ = -1;
  }

 private:
  struct Variable {
    double real;
    int16_t integer;
    char text[24];
  };
  std::map<std::string, Variable> variables_;
  int16_t data_file_ = -1;
  storage::FileListEntry file_list_[2] = {};
};

// An installation made by zpaykit, its FILES/ as AFILES and USER/ as AUSER, on a PC
// colour screen whose keyboard keeps the screen at every key.
class InstalledKit : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    test::ToolRun run = test::run_zpaykit("install " + root().string());
    ASSERT_EQ(run.status, 0) << run.err;
    platform::dos_files_reset_for_tests();
    dos.fake.environment["AFILES"] = (root() / kFilesFolder).string() + "/";
    dos.fake.environment["AUSER"] = (root() / kUserFolder).string() + "/";
    runtime::system_record().initialised = 1;
    runtime::set_program_context("ZPAY", "02.02", "Post Payroll", 14);
    dialogs::message_cache_reset_for_tests();
    use_pc_screen();
    use_pc_key_definitions();
    console::shadow_recording_level() = 1;
    console::message_line_flag() = 0;
  }
  void TearDown() override {
    given.close();
    platform::set_console_io(&console.fake);
    console::message_line_flag() = 0;
    dialogs::message_cache_reset_for_tests();
    platform::dos_files_reset_for_tests();
  }
  std::filesystem::path root() const { return dir.path() / "inst"; }
  void use_screen_keeping_keyboard() {
    keyboard.before_key = [this] {
      screens.emplace_back();
      for (int row = 0; row < 25; ++row) screens.back().push_back(screen_text(row));
    };
    platform::set_console_io(&keyboard);
  }
  // `count` characters of a screen row from `column`, as they stood when key number
  // `key` (from 0) was asked for.
  std::string seen(size_t key, int row, int column, int count) const {
    return screens.at(key)
        .at(static_cast<size_t>(row))
        .substr(static_cast<size_t>(column), static_cast<size_t>(count));
  }

  test::TempDir dir;
  platform::ScopedFakeDos dos;
  test_support::WatchingConsole keyboard;
  std::vector<std::vector<std::string>> screens;  // at every key asked for
  GivenValues given;
};

// ---------------------------------------------------------------------------------
// Messages

struct SourceMessage {
  int code;
  bool window;
  char type;
  std::vector<std::string> lines;
};

// The messages as the kit's source writes them.
std::vector<SourceMessage> source_messages() {
  std::vector<SourceMessage> messages;
  const toml::table source = parse_source("messages.toml");
  for (const toml::node& node : array_of(source, "message")) {
    const toml::table& t = *node.as_table();
    SourceMessage m{static_cast<int>(t["code"].value_or(0)),
                    t["window"].value_or(false),
                    t["type"].value_or(std::string("R"))[0],
                    {}};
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
  for (size_t pct = text.find("%%"); pct != std::string::npos; pct = text.find("%%", pct + 1))
    text.erase(pct, 1);
  return text;
}

std::vector<std::string> window_rows;

class MessagesOfTheInstallation : public InstalledKit {
 protected:
  void SetUp() override {
    InstalledKit::SetUp();
    // The message window waits for a key: a picture of the screen then.
    console.fake.before_key = [] {
      window_rows.clear();
      for (int row = 0; row < 24; ++row) window_rows.push_back(screen_text(row));
    };
  }
  void TearDown() override {
    console.fake.before_key = nullptr;
    InstalledKit::TearDown();
  }
  static bool window_shows(const std::string& line) {
    for (const std::string& row : window_rows)
      if (row.find(line) != std::string::npos) return true;
    return false;
  }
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
    if (m.window) console.fake.type("\r");
    EXPECT_EQ(
        dialogs::show_message(runtime::MessageLocation{7}, static_cast<int16_t>(m.code), argument.c_str()),
        m.code);
    if (m.window) {
      for (const std::string& line : m.lines)
        EXPECT_TRUE(window_shows(replace_argument(line, argument))) << line;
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
  std::filesystem::remove(root() / kFilesFolder / "UTMESSAG.DAT");
  EXPECT_EQ(dialogs::show_message(runtime::MessageLocation{44}, 62, ""), 62);
  EXPECT_EQ(screen_text(23, 0, 46), "ZPAY14:02.02:44/62R-Invalid Entry - Try Again.");
}

TEST_F(MessagesOfTheInstallation, PathTableNamesTheDirectoriesOfTheInstallation) {
  std::string prefix_of_root = root().string();
  char prefix[52];
  ASSERT_EQ(files::path_lookup(1, prefix), 0);
  EXPECT_EQ(std::string(prefix), prefix_of_root + "/DATA/");
  ASSERT_EQ(files::path_lookup(2, prefix), 0);
  EXPECT_EQ(std::string(prefix), prefix_of_root + "/WORK/");
  ASSERT_EQ(files::path_lookup(3, prefix), 0);
  EXPECT_EQ(std::string(prefix), directory_prefix(ZPAY_KIT_PROGRAMS));
  EXPECT_EQ(files::path_lookup(4, prefix), -1);

  int16_t handle = -1;
  ASSERT_EQ(files::open_print_layouts(runtime::MessageLocation{62}, "ZPAY", "01", &handle), 0)
      << "the defaults of FILES/";
  files::fs_close(handle);
}

// ---------------------------------------------------------------------------------
// Help

struct SourceHelp {
  std::string source;
  int program, section;
  char code;
  int number;
  std::vector<std::string> lines;
  // The module of the program that asks for the text.
  std::string module = "ZPAY";

  std::string key() const {
    return source + " (" + std::to_string(program) + ", " + std::to_string(section) + ", " + code + ", " +
           std::to_string(number) + ")";
  }
};

// The help texts of the help sources, as their author wrote them, each with the module
// that asks for it: the payroll module, the main program (ORAX), and for the system
// help file the framework's prompts of any module or the programs of the utility
// module, whose own help file it is.
std::vector<SourceHelp> source_help_texts() {
  std::vector<SourceHelp> texts;
  for (const char* name : {"help/system.toml", "help/payroll.toml", "help/main.toml"}) {
    const toml::table source = parse_source(name);
    for (const toml::node& node : array_of(source, "text")) {
      const toml::table& t = *node.as_table();
      SourceHelp text{name,
                      static_cast<int>(t["program"].value_or(0)),
                      static_cast<int>(t["section"].value_or(0)),
                      t["code"].value_or(std::string("?"))[0],
                      static_cast<int>(t["number"].value_or(0)),
                      text_lines(t["lines"].value_or(std::string()))};
      if (std::string(name) == "help/main.toml") text.module = "ORAX";
      if (std::string(name) == "help/system.toml" && text.program != 0) text.module = "UTIL";
      texts.push_back(text);
    }
  }
  return texts;
}

// The message window of a text of n lines (one page: n up to 18) stands at row
// 10 - (n + 1) / 2, column 9; its lines start one row and one column inside, and the
// row after the last line holds the prompt at column 34 of the window.
constexpr int kOnePage = 18;
int help_line_row(int lines, int line) {
  return 10 - (lines + 1) / 2 + line;
}
constexpr int kHelpTextColumn = 10;
constexpr int kHelpPromptColumn = 9 + 34;

class HelpOfTheInstallation : public InstalledKit {
 protected:
  void SetUp() override {
    InstalledKit::SetUp();
    use_screen_keeping_keyboard();
  }
  // Calls help with the keys typed; the screen of every key is kept.
  int16_t show(const SourceHelp& text, const std::string& keys) {
    screens.clear();
    keyboard.type(keys);
    std::snprintf(runtime::program_context().module_code, sizeof runtime::program_context().module_code, "%s",
                  text.module.c_str());
    return dialogs::help(static_cast<uint8_t>(text.program), static_cast<uint8_t>(text.section), text.code,
                         static_cast<int16_t>(text.number));
  }
  // Expects the lines of `text` in the message window that stood when key `key` was
  // asked for, and the prompt right after the last of them.
  void expect_window_lines(const SourceHelp& text, size_t key) const {
    const int n = static_cast<int>(text.lines.size());
    ASSERT_LE(n, kOnePage) << text.key() << ": a text of one page";
    for (int line = 1; line <= n; ++line)
      EXPECT_EQ(seen(key, help_line_row(n, line), kHelpTextColumn, 60),
                padded(text.lines[static_cast<size_t>(line - 1)], 60))
          << text.key() << " line " << line;
    EXPECT_EQ(seen(key, help_line_row(n, n + 1), kHelpPromptColumn, 26), "Touch any key to continue:")
        << text.key() << ": no line after line " << n;
  }
};

TEST_F(HelpOfTheInstallation, EveryTextIsFoundByItsKeyAndShowsItsLines) {
  std::vector<SourceHelp> texts = source_help_texts();
  ASSERT_GT(texts.size(), 20u);
  for (const SourceHelp& text : texts) {
    ASSERT_FALSE(text.lines.empty()) << text.key();
    EXPECT_EQ(show(text, kReturn), 0) << text.key();
    ASSERT_EQ(screens.size(), 1u) << text.key() << ": one key, read in the window";
    expect_window_lines(text, 0);
    EXPECT_TRUE(keyboard.keys.empty());
  }
}

// The keys that the framework and the menus of the installed programs ask for.
TEST_F(HelpOfTheInstallation, TheFrameworkAndTheMenusOfTheInstalledProgramsHaveTheirTexts) {
  std::vector<SourceHelp> asked;
  for (char code : std::string("CRXYZ")) asked.push_back({"framework", 0, 0, code, 0, {}});
  const toml::table installation = parse_source("installation.toml");
  const toml::table* programs = installation["programs"].as_table();
  ASSERT_TRUE(programs);
  for (const toml::node& program : array_of(*programs, "available")) {
    int number = static_cast<int>(program.value_or(-1));
    asked.push_back(number == 0 ? SourceHelp{"module menu", 0, 0, dialogs::kHelpModuleMenu, 0, {}}
                                : SourceHelp{"menu", 0, number, 'X', 0, {}});
  }
  asked.push_back(SourceHelp{"main menu", 0, 0, dialogs::kHelpModuleMenu, 0, {}, "ORAX"});
  ASSERT_GT(asked.size(), 5u);
  for (const SourceHelp& key : asked) {
    EXPECT_EQ(show(key, kReturn), 0) << key.key();
    EXPECT_EQ(screens.size(), 1u) << key.key() << ": a window read the key";
  }
}

TEST_F(HelpOfTheInstallation, WithAhelpTheFourValuesStandInsteadOfTheText) {
  dos.fake.environment["AHELP"] = "1";
  for (const SourceHelp& text : source_help_texts()) {
    EXPECT_EQ(show(text, kEscape), 0) << text.key();
    ASSERT_EQ(screens.size(), 1u) << text.key();
    const std::string shown[] = {"Help for application:" + text.module + ":",
                                 "         Program:" + std::to_string(text.program) + ":",
                                 "         Section:" + std::to_string(text.section) + ":",
                                 std::string("   Data or Value:") + text.code + ":",
                                 "     Data Number:" + std::to_string(text.number) + ":",
                                 "<ESC>=Quit"};
    for (int row = 0; row < 6; ++row)
      EXPECT_EQ(seen(0, 9 + row, 11, static_cast<int>(shown[row].size())), shown[row]) << text.key();
    for (int row = 0; row < 25; ++row)
      EXPECT_EQ(screens[0][static_cast<size_t>(row)].find(text.lines[0]), std::string::npos)
          << text.key() << ": the text itself at row " << row;
  }
}

// ---------------------------------------------------------------------------------
// Screen formats

struct SourceCounter {
  int row, column, from, count, step, width;
};

// A form as its source draws it: the screen rows of its picture (texts as written,
// "~" and "|" as the station's line characters, the field markers left blank), its
// highlighted texts, its fields in reading order, counters and repetitions.
struct SourceForm {
  int number;
  int row, column;
  std::vector<std::string> picture;
  std::vector<std::string> highlight;
  std::vector<SourceField> fields;
  std::vector<SourceCounter> counters;
  int repeat_times = 0, repeat_down = 0, repeat_right = 0;
};

bool name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One line of a picture, drawn from `column` of screen row or report line `row`: the
// line with its field markers blanked ("@@" an at sign; forms draw "~" and "|" as the
// station's line characters), and each field it marks (its width as the source gives
// it, else the marker's length) appended to `marked`.
std::string drawn_picture_line(const std::string& line, const toml::table* fields, int row, int column,
                               bool form, std::vector<SourceField>& marked) {
  std::string drawn;
  for (size_t c = 0; c < line.size();) {
    if (line[c] == '@' && c + 1 < line.size() && line[c + 1] == '@') {
      drawn += '@';
      c += 2;
    } else if (line[c] == '@') {
      size_t end = c + 1;
      while (end < line.size() && name_character(line[end])) ++end;
      std::string name = line.substr(c + 1, end - c - 1);
      while (!name.empty() && name.back() == '_') name.pop_back();
      if (const toml::table* f = fields ? (*fields)[name].as_table() : nullptr) {
        const bool variable = f->contains("var");
        marked.push_back(
            {name, row, column + static_cast<int>(c),
             static_cast<int>((*f)["width"].value_or(static_cast<int64_t>(end - c))), variable,
             static_cast<int>(variable ? (*f)["var"].value_or(0) : (*f)["data"]["field"].value_or(0)),
             static_cast<int>((*f)["data"]["file"].value_or(0)), (*f)["type"].value_or(std::string("T"))[0]});
      } else {
        ADD_FAILURE() << "field " << name << " is not defined";
      }
      drawn += std::string(end - c, ' ');
      c = end;
    } else {
      drawn += form && line[c] == '~'   ? dialogs::frame_horizontal_line()
               : form && line[c] == '|' ? dialogs::frame_vertical_line()
                                        : line[c];
      ++c;
    }
  }
  return drawn;
}

std::vector<SourceForm> source_forms(int program) {
  std::vector<SourceForm> forms;
  const toml::table source = parse_source("forms/sample.toml");
  for (const toml::node& node : array_of(source, "form")) {
    const toml::table& t = *node.as_table();
    if (t["program"].value_or(-1) != program) continue;
    SourceForm form{static_cast<int>(t["number"].value_or(0)),
                    static_cast<int>(t["at"][0].value_or(2)),
                    static_cast<int>(t["at"][1].value_or(0)),
                    {},
                    {},
                    {},
                    {}};
    for (const toml::node& h : array_of(t, "highlight")) form.highlight.push_back(h.value_or(std::string()));
    std::vector<std::string> lines = text_lines(t["picture"].value_or(std::string()));
    for (size_t r = 0; r < lines.size(); ++r)
      form.picture.push_back(drawn_picture_line(
          lines[r], t["fields"].as_table(), form.row + static_cast<int>(r), form.column, true, form.fields));
    for (const toml::node& c : array_of(t, "counters")) {
      const toml::table& ct = *c.as_table();
      form.counters.push_back(
          {static_cast<int>(ct["at"][0].value_or(0)), static_cast<int>(ct["at"][1].value_or(0)),
           static_cast<int>(ct["from"].value_or(1)), static_cast<int>(ct["count"].value_or(0)),
           static_cast<int>(ct["step"].value_or(1)), static_cast<int>(ct["width"].value_or(2))});
    }
    form.repeat_times = static_cast<int>(t["repeat"]["times"].value_or(0));
    form.repeat_down = static_cast<int>(t["repeat"]["down"].value_or(1));
    form.repeat_right = static_cast<int>(t["repeat"]["right"].value_or(0));
    forms.push_back(form);
  }
  return forms;
}

// What the test gives each field of the sample forms and how the screen shows it, in
// the display formats of the field's data type (widths and decimals from the source):
// 'T' left-aligned in its width; 'J' the date text of the day number (36526 is
// 01.01.00); 'I' zero-padded digits and a sign position; 'D' and 'F' the digits with
// the decimals and a sign position. The rate takes its decimals from entry 1 of the
// decimals table.
constexpr uint8_t kDecimalsTable[] = {2};
const FieldValue kSampleValues[] = {
    {1, 0, "from_emp", 0, 0, "100234", "100234"},
    {1, 0, "to_emp", 0, 0, "100999", "100999"},
    {1, 0, "date", 36526, 0, "", "01.01.00"},
    {1, 0, "w", 0, 0, "B", "B"},
    {1, 0, "wc", 0, 0, "OH1234", "OH1234"},
    {1, 0, "rate", 12.5, 0, "", "    12.50 "},
    {1, 0, "source", 0, 0, "AUTOPOST", "AUTOPOST "},  // a text field of the posting header file
    {2, 0, "cd", 0, 7, "", "07 "},
    {2, 0, "amount", 1234.5, 0, "", "    1234.50 "},
    {2, 0, "g", 0, 0, "C", "C"},
};

// The attributes of the PC preset for flags 0 and flags 1.
constexpr uint8_t kPlainAttribute = 0x07;
constexpr uint8_t kBrightAttribute = 0x70;

class FormsOfTheInstallation : public InstalledKit {
 protected:
  void SetUp() override {
    InstalledKit::SetUp();
    runtime::set_program_context("ZPAY", "02.02", "Sample", 99);
    std::memcpy(runtime::program_context().company_code, "01", 3);
    use_screen_keeping_keyboard();
    forms = source_forms(99);
    ASSERT_EQ(forms.size(), 2u);
    ASSERT_EQ(forms::load_screen_formats(), 0);
    forms::apply_decimals_table(kDecimalsTable, sizeof kDecimalsTable);
    dialogs::screen_reset(dialogs::kScreenClearOnly);
  }
  const FieldValue* value_of(const SourceForm& form, const SourceField& field) const {
    return value_for(kSampleValues, form.number, 0, field.name);
  }

  void give_values() {
    for (const SourceForm& form : forms) {
      for (const SourceField& field : form.fields) {
        const FieldValue* v = value_of(form, field);
        ASSERT_TRUE(v) << field.name << " has a value in the test";
        ASSERT_EQ(std::strlen(v->shown), static_cast<size_t>(field.width)) << field.name;
        given.give('S', form.number, field, *v);
      }
    }
  }

  // The screen rows that painting every form and showing every occurrence draws.
  std::map<int, std::string> expected_screen() const {
    std::map<int, std::string> rows;
    auto put = [&](int row, int column, const std::string& text) {
      std::string& line = rows.try_emplace(row, std::string(80, ' ')).first->second;
      line.replace(static_cast<size_t>(column), text.size(), text);
    };
    for (const SourceForm& form : forms) {
      for (size_t r = 0; r < form.picture.size(); ++r)
        put(form.row + static_cast<int>(r), form.column, form.picture[r]);
      for (const SourceCounter& c : form.counters)
        for (int k = 0; k < c.count; ++k) {
          char number[16];
          std::snprintf(number, sizeof number, "%*d", c.width, c.from + k);
          put(c.row + k * c.step, c.column, number);
        }
      for (int occurrence = 0; occurrence <= form.repeat_times; ++occurrence)
        for (const SourceField& field : form.fields)
          put(field.row + occurrence * form.repeat_down, field.column + occurrence * form.repeat_right,
              value_of(form, field)->shown);
    }
    return rows;
  }

  void paint_and_show_every_form() {
    for (const SourceForm& form : forms) {
      EXPECT_EQ(forms::paint_form(static_cast<int16_t>(form.number)), 0) << "form " << form.number;
      for (int occurrence = 0; occurrence <= form.repeat_times; ++occurrence)
        EXPECT_EQ(
            forms::show_form_fields(static_cast<int16_t>(form.number), static_cast<int16_t>(occurrence)), 0)
            << "form " << form.number << " occurrence " << occurrence;
    }
  }

  std::vector<SourceForm> forms;
};

TEST_F(FormsOfTheInstallation, EveryFormPaintsItsPictureAndShowsItsFieldsWhereItMarksThem) {
  give_values();
  paint_and_show_every_form();
  std::map<int, std::string> expected = expected_screen();
  for (int row = 0; row < 23; ++row) {
    auto at = expected.find(row);
    EXPECT_EQ(screen_text(row), at == expected.end() ? std::string(80, ' ') : at->second) << "row " << row;
  }
  EXPECT_EQ(screen_text(23), std::string(80, ' ')) << "no message";
}

TEST_F(FormsOfTheInstallation, HighlightedTextsAreBrightAndTheRestOfThePicturePlain) {
  for (const SourceForm& form : forms) {
    ASSERT_EQ(forms::paint_form(static_cast<int16_t>(form.number)), 0);
    for (size_t r = 0; r < form.picture.size(); ++r) {
      const std::string& line = form.picture[r];
      std::vector<bool> bright(line.size(), false);
      for (const std::string& h : form.highlight)
        for (size_t at = line.find(h); at != std::string::npos; at = line.find(h, at + 1))
          std::fill(bright.begin() + static_cast<long>(at), bright.begin() + static_cast<long>(at + h.size()),
                    true);
      for (size_t c = 0; c < line.size(); ++c) {
        if (line[c] == ' ') continue;
        const int row = form.row + static_cast<int>(r), column = form.column + static_cast<int>(c);
        EXPECT_EQ(cell(row, column) >> 8, bright[c] ? kBrightAttribute : kPlainAttribute)
            << "form " << form.number << " row " << row << " column " << column;
      }
    }
  }
  EXPECT_FALSE(forms[0].highlight.empty());
}

TEST_F(FormsOfTheInstallation, RepetitionsEndWhereTheSourceEndsThem) {
  for (const SourceForm& form : forms) {
    int16_t rows = 0, columns = 0;
    EXPECT_EQ(forms::repeat_count(static_cast<uint8_t>(form.number)), form.repeat_times)
        << "form " << form.number;
    EXPECT_EQ(forms::repeat_offsets(static_cast<uint8_t>(form.number),
                                    static_cast<int16_t>(form.repeat_times), &rows, &columns),
              0);
    EXPECT_EQ(rows, form.repeat_times * form.repeat_down);
    EXPECT_EQ(columns, form.repeat_times * form.repeat_right);
    // One further occurrence is refused with message 46 at location 79, in its window.
    console::message_line_flag() = 0;
    keyboard.type(kReturn);
    EXPECT_EQ(forms::repeat_offsets(static_cast<uint8_t>(form.number),
                                    static_cast<int16_t>(form.repeat_times + 1), &rows, &columns),
              forms::kItemMissing);
    EXPECT_TRUE(keyboard.keys.empty()) << "the window took the return";
  }
}

TEST_F(FormsOfTheInstallation, AFormsResetBlanksItsRectangleAndNothingElse) {
  give_values();
  paint_and_show_every_form();
  std::map<int, std::string> expected = expected_screen();
  const SourceForm& first = forms[0];
  forms::screen_reset(static_cast<int16_t>(first.number));
  for (const auto& [row, text] : expected) {
    bool in_first = row >= first.row && row < first.row + static_cast<int>(first.picture.size());
    EXPECT_EQ(screen_text(row), in_first ? std::string(80, ' ') : text) << "row " << row;
  }
}

TEST_F(FormsOfTheInstallation, FunctionKeyOneInAFieldShowsItsHelp) {
  give_values();
  const SourceForm& form = forms[0];
  const SourceField& field = form.fields[0];
  ASSERT_TRUE(field.variable);
  const SourceHelp* help = nullptr;
  std::vector<SourceHelp> texts = source_help_texts();
  for (const SourceHelp& text : texts)
    if (text.program == 99 && text.section == form.number && text.code == 'V' && text.number == field.number)
      help = &text;
  ASSERT_TRUE(help) << "a help text for field " << field.name;

  // Function key 1, return in the help window, then up: back from the first field.
  keyboard.type(kF1 + kReturn + kUp);
  int16_t position = 0;
  EXPECT_EQ(forms::enter_form(static_cast<uint8_t>(form.number), 0, position), forms::kBack);
  const int n = static_cast<int>(help->lines.size());
  bool shown = false;
  for (size_t key = 0; key < screens.size() && !shown; ++key)
    shown = seen(key, help_line_row(n, 1), kHelpTextColumn, 60) == padded(help->lines[0], 60);
  EXPECT_TRUE(shown) << help->lines[0];
}

// ---------------------------------------------------------------------------------
// Print layouts

// A section of a layout source: its kind, repetition offsets, the lines it draws
// (columns from 1 as the page writer counts them; index 0 of a drawn line is column 1)
// and its fields.
struct SourceSection {
  int number;
  char kind;
  std::vector<int> offsets;
  std::vector<std::string> lines;
  std::vector<SourceField> fields;
};

struct SourceReport {
  int page_length = 0, line_width = 0, bottom_reserve = 0;
  std::vector<SourceSection> sections;
};

SourceReport source_report(int program, int number) {
  SourceReport report;
  const toml::table source = parse_source("layouts/sample.toml");
  for (const toml::node& node : array_of(source, "report")) {
    const toml::table& t = *node.as_table();
    if (t["program"].value_or(-1) != program || t["number"].value_or(-1) != number) continue;
    report.page_length = static_cast<int>(t["page_length"].value_or(0));
    report.line_width = static_cast<int>(t["line_width"].value_or(0));
    report.bottom_reserve = static_cast<int>(t["bottom_reserve"].value_or(0));
    for (const toml::node& s : array_of(t, "section")) {
      const toml::table& st = *s.as_table();
      SourceSection section{
          static_cast<int>(st["number"].value_or(0)), st["kind"].value_or(std::string("N"))[0], {}, {}, {}};
      for (const toml::node& o : array_of(st, "repeat"))
        section.offsets.push_back(static_cast<int>(o.value_or(0)));
      std::vector<std::string> lines = text_lines(st["lines"].value_or(std::string()));
      for (size_t r = 0; r < lines.size(); ++r)
        section.lines.push_back(drawn_picture_line(lines[r], st["fields"].as_table(), static_cast<int>(r) + 1,
                                                   0, false, section.fields));
      report.sections.push_back(section);
    }
  }
  return report;
}

// What the test gives each field of the sample layout, call by call of its section,
// and the text the page writer's print form makes of it in mode 'N' (widths, decimals
// and styles from the source): 'J' the date text (36526 is 01.01.00); 'D' without a
// sign position the digits alone; 'T' left-aligned in the print length; style 'D' one
// position narrower with the sign inverted, so -1234.5 prints as 1234.50 and a blank;
// 'I' zero-padded with a sign position, style 'Z' printing nothing for 0.
const FieldValue kLayoutValues[] = {
    {1, 0, "date", 36526, 0, "", "01.01.00"},
    {1, 0, "page", 3, 0, "", "    3"},
    {2, 0, "code", 0, 0, "OH1234", "OH1234"},  // data fields of the workers' compensation file
    {2, 0, "description", 0, 0, "Ohio", "Ohio               "},
    {2, 0, "hours", 0, 0, "7.50", "7.50        "},
    {2, 0, "amount", -1234.5, 0, "", "     1234.50 "},
    {3, 0, "n", 0, 1, "", "01 "},
    {3, 0, "label", 0, 0, "First", "First               "},
    {3, 1, "n", 0, 2, "", "02 "},
    {3, 1, "label", 0, 0, "Second", "Second              "},
    {3, 2, "n", 0, 0, "", ""},
    {3, 2, "label", 0, 0, "Third", "Third               "},
};

class LayoutsOfTheInstallation : public InstalledKit {
 protected:
  void SetUp() override {
    InstalledKit::SetUp();
    runtime::set_program_context("ZPAY", "02.02", "Sample", 99);
    std::memcpy(runtime::program_context().company_code, "01", 3);
    report = source_report(99, 1);
    ASSERT_EQ(report.sections.size(), 3u);
    report::close_report_outputs();
    report::report_choice() = report::ReportChoice{99, 1};
    ASSERT_EQ(report::open_print_layout(), 0);
  }
  void TearDown() override {
    report::release_print_layout();
    InstalledKit::TearDown();
  }

  const FieldValue* value_of(const SourceSection& section, int call, const SourceField& field) const {
    return value_for(kLayoutValues, section.number, call, field.name);
  }
  int calls_of(const SourceSection& section) const {
    return section.kind == 'R' ? static_cast<int>(section.offsets.size()) : 1;
  }

  void give_values(const SourceSection& section, int call) {
    for (const SourceField& field : section.fields) {
      const FieldValue* v = value_of(section, call, field);
      ASSERT_TRUE(v) << field.name << " has a value in the test";
      ASSERT_LE(std::strlen(v->shown), static_cast<size_t>(field.width)) << field.name;
      given.give('R', section.number, field, *v);
    }
  }

  // Every section once, a repeated section once for each of its repetitions.
  void print_every_section() {
    for (const SourceSection& section : report.sections)
      for (int call = 0; call < calls_of(section); ++call) {
        give_values(section, call);
        EXPECT_EQ(report::print_section(run, static_cast<int16_t>(section.number), 1, report::kModeNormal),
                  0);
      }
  }

  // The lines that printing every section writes: each line of a section as drawn,
  // its fields' printed texts placed at their columns; a repeated section's line once,
  // with every repetition placed at its offset.
  std::vector<std::string> expected_lines() const {
    const size_t width = static_cast<size_t>(report.line_width);
    // A field's text, clipped at the line width; the blanks of a drawn line leave
    // what is there.
    auto place = [&](std::string& line, size_t at, const std::string& text) {
      if (at < width)
        line.replace(at, std::min(text.size(), width - at), text, 0, std::min(text.size(), width - at));
    };
    std::vector<std::string> lines;
    for (const SourceSection& section : report.sections) {
      const bool repeated = section.kind == 'R';
      for (size_t l = 0; l < section.lines.size(); ++l) {
        std::string line(width, ' ');
        for (int call = 0; call < calls_of(section); ++call) {
          const size_t offset =
              repeated ? static_cast<size_t>(section.offsets[static_cast<size_t>(call)]) : 0;
          const std::string& drawn = section.lines[l];
          for (size_t k = 0; k < drawn.size(); ++k)
            if (drawn[k] != ' ' && offset + k < width) line[offset + k] = drawn[k];
          for (const SourceField& field : section.fields)
            if (field.row == static_cast<int>(l) + 1)
              place(line, offset + static_cast<size_t>(field.column), value_of(section, call, field)->shown);
        }
        lines.push_back(line);
      }
    }
    return lines;
  }

  SourceReport report;
  report::ReportRun run;  // the run the sections print in
};

TEST_F(LayoutsOfTheInstallation, TheReportAndItsSectionsHaveTheSizesOfTheSource) {
  EXPECT_EQ(report::layout_state().page_length, report.page_length);
  EXPECT_EQ(report::layout_state().line_width, report.line_width);
  EXPECT_EQ(report::layout_state().bottom_reserve, report.bottom_reserve);
  for (const SourceSection& section : report.sections) {
    int16_t available = 0, current = -1, lines = 0, repeats = -1;
    EXPECT_EQ(report::section_page_info(run, static_cast<int16_t>(section.number), &available, &current,
                                        &lines, &repeats),
              0);
    EXPECT_EQ(available, report.page_length - report.bottom_reserve);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(lines, static_cast<int16_t>(section.lines.size())) << "section " << section.number;
    EXPECT_EQ(repeats, section.kind == 'R' ? static_cast<int16_t>(section.offsets.size()) : 0)
        << "section " << section.number;
  }
}

TEST_F(LayoutsOfTheInstallation, EverySectionPrintsItsLinesIntoAReportFileFilledToThePageLength) {
  const std::string file = (dir.path() / "SAMPLE.TXT").string();
  test::write_text(file, "");
  report::OutputDevice chosen{report::device::kFile};
  std::snprintf(chosen.report_file_name, sizeof chosen.report_file_name, "%s", file.c_str());
  ASSERT_EQ(report::begin_report_output(run, chosen), 0);
  print_every_section();
  report::end_page(run);
  report::end_report(run);
  report::release_output_device(run);

  std::vector<std::string> lines = expected_lines();
  std::vector<uint8_t> bytes = test::read_bytes(file);
  std::string written(bytes.begin(), bytes.end());
  for (size_t k = 0; k < static_cast<size_t>(report.page_length); ++k) {
    const std::string line =
        (k < lines.size() ? lines[k] : std::string(static_cast<size_t>(report.line_width), ' ')) + "\r\n";
    EXPECT_EQ(written.substr(0, line.size()), line) << "line " << k + 1;
    written.erase(0, line.size());
  }
  EXPECT_EQ(written, "") << "nothing after the page";
  EXPECT_EQ(screen_text(23), std::string(80, ' ')) << "no message";
}

}  // namespace
}  // namespace kit
