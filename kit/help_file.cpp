// Compiles a help source (see help_file.h). A text is written as lines of at most 60
// characters, as the help window shows them; its key is program, section, data code
// and data number.
#include "kit/help_file.h"

#include <array>
#include <map>
#include <sstream>
#include <vector>

#include "dialogs/help.h"
#include "kit/bytes.h"

namespace kit {
namespace {

struct HelpText {
  std::vector<std::string> lines;
  // Source line of the entry, kept so that a later duplicate can be reported with the place of the
  // first.
  int line = 0;
};

// The key of a text's first line, as the help search compares it (unsigned bytes).
using HelpKey = std::array<uint8_t, dialogs::kHelpKeyLength>;

// A negative number wraps when cast to 16 bits: -1 is stored as 65535, so in unsigned comparison
// it ranks above 32767.
HelpKey make_key(int program, int section, char code, int number, int line) {
  HelpKey key{};
  key[dialogs::kHelpKeyProgram] = static_cast<uint8_t>(program);
  key[dialogs::kHelpKeySection] = static_cast<uint8_t>(section);
  key[dialogs::kHelpKeyCode] = static_cast<uint8_t>(code);
  key[dialogs::kHelpKeyZero] = 0;
  put_be16(key.data() + dialogs::kHelpKeyNumber, static_cast<uint16_t>(number));
  key[dialogs::kHelpKeyLine] = static_cast<uint8_t>(line);
  return key;
}

// Trailing lines that are empty or only spaces are dropped, while blank lines between others stay.
// A text that is blank throughout gives an empty vector, which compile_help rejects.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  return lines;
}

}  // namespace

// Checks and collects all texts before building the image, so a failure yields nullopt and a
// message in error, not a partial file. On success error is left untouched.
std::optional<FileImage> compile_help(const Source& source, std::string& error) {
  Reader reader(source);
  reader.allow_keys(source.root(), {"text"});
  std::map<HelpKey, HelpText> texts;
  for (const toml::table* entry : reader.tables(source.root(), "text")) {
    reader.allow_keys(*entry, {"program", "section", "code", "number", "lines"});
    std::optional<int64_t> program = reader.integer(*entry, "program", 0, 255);
    std::optional<int64_t> section = reader.integer(*entry, "section", 0, 255);
    std::optional<std::string> code = reader.text(*entry, "code", 1);
    // A missing number counts as 0, so it collides with an entry that spells out 0.
    int64_t number = reader.integer_or(*entry, "number", -32768, 32767, 0);
    std::optional<std::string> body = reader.text(*entry, "lines", 100000);
    if (!program || !section || !code || !body) break;
    if (code->size() != 1) {
      reader.fail(*entry->get("code"), "the data code is one character");
      break;
    }
    HelpText text{split_lines(*body), source.line(*entry)};
    const toml::node& lines_node = *entry->get("lines");
    // The upper limit follows from the record layout: line number and line count are each stored
    // in one byte.
    if (text.lines.empty() || text.lines.size() > 255) {
      reader.fail(lines_node, "a help text has 1 to 255 lines");
      break;
    }
    for (size_t k = 0; k < text.lines.size() && reader.ok(); ++k) {
      if (text.lines[k].size() > static_cast<size_t>(dialogs::kHelpTextLength))
        reader.fail_at_line(source.string_row_line(lines_node, static_cast<int>(k)),
                            "a help line of " + std::to_string(text.lines[k].size()) +
                                " characters; the help window shows 60");
    }
    if (!reader.ok()) break;
    HelpKey key = make_key(static_cast<int>(*program), static_cast<int>(*section), (*code)[0],
                           static_cast<int>(number), 1);
    auto [at, added] = texts.emplace(key, text);
    if (!added) {
      reader.fail(*entry, "a help text with this program, section, code and number is already at line " +
                              std::to_string(at->second.line));
      break;
    }
  }
  if (!reader.ok()) {
    error = reader.error();
    return std::nullopt;
  }
  FileImage image(dialogs::kHelpRecordLength, 1);
  // The map iterates in ascending byte order of the keys, so record order doesn't depend on the
  // order in the source.
  for (const auto& [key, text] : texts) {
    for (size_t k = 0; k < text.lines.size(); ++k) {
      uint8_t* record = image.record(image.append());
      for (int i = 0; i < dialogs::kHelpKeyLength; ++i) record[i] = key[static_cast<size_t>(i)];
      record[dialogs::kHelpKeyLine] = static_cast<uint8_t>(k + 1);
      record[dialogs::kHelpLineCount] = k == 0 ? static_cast<uint8_t>(text.lines.size()) : 0;
      put_zero_padded(record + dialogs::kHelpText, dialogs::kHelpTextLength, text.lines[k]);
    }
  }
  // Has to come after the last append, because the value is taken from the final record count.
  image.set_full_header(image.record_count() - 1);
  return image;
}

}  // namespace kit
