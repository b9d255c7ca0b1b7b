// The byte layout of a station's undo journal, "%s%02dUJ.DAT" of the module code and
// the console, in the work directory of the module and company, and its reader. The
// journal holds, while a change is under way, the image of every record (and index
// node, and header) the change is about to write, as it stood before the change wrote
// it; when the change is complete it is cut back to its header. Every number is
// big-endian, as in the suite's own files.
//
//   Header, 16 bytes:
//   Offset  Size  Field
//   0       8     "ZPAYUNDO"
//   8       2     console number of the station that writes it
//   10      2     layout version: 1
//   12      4     0
//
//   Entries from offset 16, one after another, each ending with a 4-byte check:
//   'F' a file the change writes (defined before its first image):
//   0       1     'F'
//   1       1     file id: the entry's number for the file within this journal
//   2       2     record length of the file (its node size for an index)
//   4       1     file kind: 'D' record file, 'X' index file
//                 (a record file's header counts are recounted after a rollback)
//   5       2     length n of the name
//   7       n     the file's Linux path, then the check
//   'I' the image of a byte range before the change wrote it:
//   0       1     'I'
//   1       1     file id
//   2       4     byte offset in the file
//   6       2     length m
//   8       m     the bytes, then the check
//
// The check is the 32-bit FNV-1a hash of the entry's bytes before it. An entry that is
// cut short or whose check does not match ends the journal: it was being appended when
// the station stopped, so the write it was to precede never happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace storage {

namespace journal_layout {
constexpr size_t kHeaderSize = 16;
constexpr char kMagic[9] = "ZPAYUNDO";
constexpr size_t kMagicSize = 8;
constexpr size_t kConsole = 8;
constexpr size_t kVersion = 10;
constexpr int16_t kVersionNumber = 1;

constexpr uint8_t kFileEntry = 'F';
constexpr size_t kFileId = 1;
constexpr size_t kFileRecordLength = 2;
constexpr size_t kFileKind = 4;
constexpr size_t kFileNameLength = 5;
constexpr size_t kFileName = 7;
constexpr uint8_t kDataFileKind = 'D';
constexpr uint8_t kIndexFileKind = 'X';
constexpr size_t kMaxNameLength = 1024;

constexpr uint8_t kImageEntry = 'I';
constexpr size_t kImageFileId = 1;
constexpr size_t kImageOffset = 2;
constexpr size_t kImageLength = 6;
constexpr size_t kImageBytes = 8;

constexpr size_t kCheckSize = 4;
}  // namespace journal_layout

// The check of an entry: FNV-1a over its bytes before the check.
uint32_t journal_check(const uint8_t* bytes, size_t count);

struct JournalFile {
  uint8_t id = 0;
  uint16_t record_length = 0;
  uint8_t kind = 0;
  std::string path;
};

struct JournalImage {
  uint8_t file = 0;  // the id of a file entry before it
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
};

enum class JournalState : uint8_t {
  Empty,    // only the header (or no bytes at all): nothing to roll back
  Pending,  // entries to roll back
  Foreign,  // not a journal of this layout: left alone and reported
};

struct JournalContent {
  JournalState state = JournalState::Empty;
  int16_t console = -1;
  std::vector<JournalFile> files;
  std::vector<JournalImage> images;  // in the order they were taken
  bool torn = false;                 // the last entry was cut short (and is left out)
};

// Reads a journal's bytes, whatever they are: a foreign header gives Foreign, entries
// up to the first one that is short, fails its check, names an undefined file or
// redefines one are taken.
JournalContent read_journal(const uint8_t* bytes, size_t size);

// The header a station writes into its journal.
void write_journal_header(uint8_t* header, int16_t console);
// Appends an entry with its check.
void append_file_entry(std::vector<uint8_t>& out, const JournalFile& file);
void append_image_entry(std::vector<uint8_t>& out, uint8_t file, uint32_t offset, const uint8_t* bytes,
                        uint16_t count);

}  // namespace storage
