// Compiles the message source into "UTMESSAG.DAT" (see message_file.h).
//
// A message shown on the message line is printed as stored, so its text may hold no
// conversion and must fit the 58 characters there; a window message formats every line
// with the caller's text, so its lines may hold "%s" and "%%" and nothing else.
#include "kit/message_file.h"

#include <algorithm>
#include <map>
#include <vector>

#include "dialogs/message_file.h"
#include "kit/bytes.h"

namespace kit {
namespace {

// What the programs show of a text: a window line is 60 characters wide, the message
// line shows at most 58 behind its prefix.
constexpr size_t kWindowLineMax = 60;
constexpr size_t kMessageLineMax = 58;

// A message between reading and writing. `line` is kept so that a fault found after the entry was
// read, such as a duplicate or a cached message of several lines, can still point into the source.
struct Message {
  int code = 0;
  char type = 'R';
  bool window = false;
  std::vector<std::string> lines;
  int line = 0;  // in the source
};

// The first conversion in a line that the message display could not take, or "".
std::string bad_conversion(std::string_view text, bool window) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (!window) return "a message-line text is shown as stored and may hold no \"%\"";
    // A "%" at the very end has no next character; the '\0' stands in for it and is refused like
    // any other wrong conversion.
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next != 's' && next != '%')
      return "only \"%s\" (the caller's text) and \"%%\" may stand in a message text";
    // Steps over the second character of the pair, so "%%s" is read as a percent sign followed by
    // a plain "s" and not as a second conversion.
    ++i;
  }
  return "";
}

// Returns nothing once a fault that ends the entry has been reported to the reader. The key check
// does not return by itself, which is why compile_messages asks reader.ok() before it builds the
// image.
std::optional<Message> read_message(Reader& reader, const toml::table& entry) {
  reader.allow_keys(entry, {"code", "type", "window", "text"});
  Message message;
  message.line = reader.source().line(entry);
  std::optional<int64_t> code = reader.integer(entry, "code", 1, kHighestMessageCode);
  message.type = reader.letter_or(entry, "type", "RWIF", 'R');
  message.window = reader.flag_or(entry, "window", false);
  if (!code) return std::nullopt;
  message.code = static_cast<int>(*code);
  const toml::node* text = entry.get("text");
  if (!text) {
    reader.fail(entry, "message " + std::to_string(message.code) + " has no \"text\"");
    return std::nullopt;
  }
  if (text->is_string()) {
    message.lines.push_back(**text->as_string());
  } else if (const toml::array* lines = text->as_array()) {
    for (const toml::node& line : *lines) {
      if (!line.is_string()) {
        reader.fail(line, "every line of a message text must be a text in quotes");
        return std::nullopt;
      }
      message.lines.push_back(**line.as_string());
    }
  }
  // Also catches a "text" that is neither a string nor an array, since that leaves `lines` empty.
  // The upper limit comes from the line count, which put_line stores in one byte.
  if (message.lines.empty() || message.lines.size() > 255) {
    reader.fail(*text, "\"text\" must be a text or a list of 1 to 255 lines");
    return std::nullopt;
  }
  if (message.lines.size() > 1 && !message.window) {
    reader.fail(*text, "message " + std::to_string(message.code) +
                           " has several lines; only the message window shows them (window = true)");
    return std::nullopt;
  }
  size_t max = message.window ? kWindowLineMax : kMessageLineMax;
  for (const std::string& line : message.lines) {
    std::string problem = bad_conversion(line, message.window);
    // The checks run in order and the first problem found is the one reported. size() counts
    // bytes, which equals characters for the ASCII text that the next check asks for.
    if (problem.empty() && line.size() > max)
      problem = "a line of " + std::to_string(line.size()) + " characters; " +
                (message.window ? "the message window shows " : "the message line shows ") +
                std::to_string(max);
    if (problem.empty() &&
        std::any_of(line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c >= 0x80; }))
      problem = "a message text holds printable ASCII characters only";
    if (!problem.empty()) {
      reader.fail(*text, "message " + std::to_string(message.code) + ": " + problem);
      return std::nullopt;
    }
  }
  return message;
}

// Fills everything in a record but the link to the next line, which compile_messages sets where a
// line follows. `line_count` is cut to one byte, so it must not exceed 255.
void put_line(uint8_t* record, char type, bool window, int line_count, std::string_view text) {
  record[dialogs::kMessageType] = static_cast<uint8_t>(type);
  record[dialogs::kMessageForm] = window ? 'W' : 'L';
  record[dialogs::kMessageLineCount] = static_cast<uint8_t>(line_count);
  put_zstring(record + dialogs::kMessageText, dialogs::kMessageTextSize, text);
}

}  // namespace

std::optional<FileImage> compile_messages(const Source& source, std::string& error) {
  Reader reader(source);
  reader.allow_keys(source.root(), {"message"});
  // The map sorts by code, which gives the highest code at its end and a fixed order for the
  // appended lines. emplace leaves an existing entry alone, so on a duplicate `at` is the first
  // message with that number.
  std::map<int, Message> messages;
  for (const toml::table* entry : reader.tables(source.root(), "message")) {
    std::optional<Message> message = read_message(reader, *entry);
    if (!message) break;
    auto [at, added] = messages.emplace(message->code, *message);
    if (!added) {
      reader.fail(*entry, "duplicate message number " + std::to_string(message->code) + " (first at line " +
                              std::to_string(at->second.line) + ")");
      break;
    }
  }
  if (reader.ok() && messages.empty()) reader.fail(source.root(), "no message is defined");
  // Testing reader.ok() in both branches keeps an earlier error from being followed by others. It
  // also protects `at`: a missing message either takes the first branch or stops at ok(), so the
  // end iterator is not dereferenced.
  for (int cached : kCachedMessages) {
    auto at = messages.find(cached);
    if (reader.ok() && at == messages.end())
      reader.fail(source.root(),
                  "message " + std::to_string(cached) + " is kept in the message cache and must be defined");
    else if (reader.ok() && at->second.lines.size() != 1)
      reader.fail_at_line(at->second.line, "message " + std::to_string(cached) +
                                               " is kept in the message cache and must fit one line");
  }
  if (!reader.ok()) {
    error = reader.error();
    return std::nullopt;
  }

  // Reading the last element needs a map that is not empty; the "no message is defined" check
  // above sees to that.
  int highest = messages.rbegin()->first;
  // A message's code is also its record number, so records 0 to `highest` are needed. With codes 1
  // and 5 there are 6 records, and 2 to 4 keep the gap text.
  FileImage image(dialogs::kMessageRecordSize, highest + 1);
  // Fills the whole range first; the loop below then overwrites the records of the codes that are
  // defined. Record 0 is left out, as no message has that code.
  for (int code = 1; code <= highest; ++code) put_line(image.record(code), 0, false, 1, kMessageGapText);
  for (const auto& [code, message] : messages) {
    int count = static_cast<int>(message.lines.size());
    put_line(image.record(code), message.type, message.window, count, message.lines[0]);
    // Further lines go behind the highest code, each linked from the line before. If 5 is the
    // highest code and only message 2 has more than one line, say three, its lines sit in records
    // 2, 6 and 7, linked 2 to 6 to 7. Each of them carries the full count of 3.
    int32_t previous = code;
    for (int k = 1; k < count; ++k) {
      int32_t n = image.append();
      put_line(image.record(n), message.type, message.window, count, message.lines[k]);
      put_be32(image.record(previous) + dialogs::kMessageNext, static_cast<uint32_t>(n));
      previous = n;
    }
  }
  // Taken after the appends, so continuation lines are counted but record 0 is not. In the example
  // above 8 records give 7, and the header gets 8, 7, 7 and 5.
  int32_t records = image.record_count() - 1;
  image.set_header(records + 1, records, records, highest);
  return image;
}

}  // namespace kit
