// Reading and writing the entries of an undo journal (see undo_journal_layout.h).
#include "storage/undo_journal_layout.h"

#include <algorithm>
#include <cstring>

#include "runtime/big_endian.h"

namespace storage {
namespace jl = journal_layout;
namespace {

// Must be the last step of an entry: the hash covers everything from entry_start to the current
// end, so earlier entries in the same buffer don't affect it.
void append_check(std::vector<uint8_t>& out, size_t entry_start) {
  uint8_t check[jl::kCheckSize];
  runtime::put_be32(check,
                    static_cast<int32_t>(journal_check(out.data() + entry_start, out.size() - entry_start)));
  out.insert(out.end(), check, check + jl::kCheckSize);
}

// Reads four bytes past length, so the caller must first know that they lie inside the journal.
bool check_matches(const uint8_t* entry, size_t length) {
  return static_cast<uint32_t>(runtime::get_be32(entry + length)) == journal_check(entry, length);
}

const JournalFile* file_of(const JournalContent& content, uint8_t id) {
  for (const JournalFile& file : content.files)
    if (file.id == id) return &file;
  return nullptr;
}

}  // namespace

// Unsigned arithmetic wraps modulo 2^32, which the hash relies on; zero bytes give the starting
// value.
uint32_t journal_check(const uint8_t* bytes, size_t count) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// The buffer must hold all 16 bytes; clearing it first leaves the last four at zero.
void write_journal_header(uint8_t* header, int16_t console) {
  std::memset(header, 0, jl::kHeaderSize);
  std::memcpy(header, jl::kMagic, jl::kMagicSize);
  runtime::put_be16(header + jl::kConsole, console);
  runtime::put_be16(header + jl::kVersion, jl::kVersionNumber);
}

void append_file_entry(std::vector<uint8_t>& out, const JournalFile& file) {
  const size_t start = out.size();
  const size_t name_length = std::min(file.path.size(), jl::kMaxNameLength);
  out.resize(start + jl::kFileName + name_length);
  // Taken after the resize, which may move the buffer; append_check may move it again, so the
  // pointer is not used after that call.
  uint8_t* entry = out.data() + start;
  entry[0] = jl::kFileEntry;
  entry[jl::kFileId] = file.id;
  runtime::put_be16(entry + jl::kFileRecordLength, static_cast<int16_t>(file.record_length));
  entry[jl::kFileKind] = file.kind;
  runtime::put_be16(entry + jl::kFileNameLength, static_cast<int16_t>(name_length));
  std::memcpy(entry + jl::kFileName, file.path.data(), name_length);
  append_check(out, start);
}

void append_image_entry(std::vector<uint8_t>& out, uint8_t file, uint32_t offset, const uint8_t* bytes,
                        uint16_t count) {
  const size_t start = out.size();
  out.resize(start + jl::kImageBytes + count);
  uint8_t* entry = out.data() + start;
  entry[0] = jl::kImageEntry;
  entry[jl::kImageFileId] = file;
  runtime::put_be32(entry + jl::kImageOffset, static_cast<int32_t>(offset));
  runtime::put_be16(entry + jl::kImageLength, static_cast<int16_t>(count));
  // A null source is undefined for memcpy even with a count of zero.
  if (count > 0) std::memcpy(entry + jl::kImageBytes, bytes, count);
  append_check(out, start);
}

JournalContent read_journal(const uint8_t* bytes, size_t size) {
  JournalContent content;
  if (size == 0) return content;
  // The size test comes first, so a short file is never read past its end.
  if (size < jl::kHeaderSize || std::memcmp(bytes, jl::kMagic, jl::kMagicSize) != 0 ||
      runtime::get_be16(bytes + jl::kVersion) != jl::kVersionNumber) {
    content.state = JournalState::Foreign;
    return content;
  }
  content.console = runtime::get_be16(bytes + jl::kConsole);
  size_t at = jl::kHeaderSize;
  while (at < size) {
    const uint8_t* entry = bytes + at;
    const size_t left = size - at;
    // Stays 0 for an unknown entry type or when too few bytes are left to hold the length field,
    // which ends the reading below.
    size_t length = 0;  // of the entry without its check
    if (entry[0] == jl::kFileEntry && left >= jl::kFileName) {
      length = jl::kFileName + static_cast<uint16_t>(runtime::get_be16(entry + jl::kFileNameLength));
    } else if (entry[0] == jl::kImageEntry && left >= jl::kImageBytes) {
      // The unsigned cast undoes the signed storage: a length of 40000 is read as -25536 and
      // becomes 40000 again.
      length = jl::kImageBytes + static_cast<uint16_t>(runtime::get_be16(entry + jl::kImageLength));
    }
    // Bounds are tested before the check is read. An image of 4 bytes has length 12 and needs 16
    // bytes left.
    if (length == 0 || left < length + jl::kCheckSize || !check_matches(entry, length)) {
      content.torn = true;
      break;
    }
    if (entry[0] == jl::kFileEntry) {
      JournalFile file;
      file.id = entry[jl::kFileId];
      file.record_length = static_cast<uint16_t>(runtime::get_be16(entry + jl::kFileRecordLength));
      file.kind = entry[jl::kFileKind];
      file.path.assign(reinterpret_cast<const char*>(entry + jl::kFileName), length - jl::kFileName);
      // A second definition would make it unclear which file an image belongs to, so reading stops
      // even though the check matched.
      if (file_of(content, file.id) != nullptr || file.path.empty()) {
        content.torn = true;
        break;
      }
      content.files.push_back(std::move(file));
    } else {
      JournalImage image;
      image.file = entry[jl::kImageFileId];
      image.offset = static_cast<uint32_t>(runtime::get_be32(entry + jl::kImageOffset));
      if (file_of(content, image.file) == nullptr) {
        content.torn = true;
        break;
      }
      image.bytes.assign(entry + jl::kImageBytes, entry + length);
      content.images.push_back(std::move(image));
    }
    at += length + jl::kCheckSize;
  }
  // File entries alone leave the state Empty, as there is nothing to write back; a torn end still
  // gives Pending if a whole image came before it.
  if (!content.images.empty()) content.state = JournalState::Pending;
  return content;
}

}  // namespace storage
