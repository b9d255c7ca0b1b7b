// The payroll dictionary read back by the dictionary file's layout (148-byte records
// in (file number, record kind) order, header records and field records of 6-byte
// entries): every field the audit and posting programs exchange is there with a type
// that delivers its value type, the indexes follow their fields, the control records
// begin with the header's four numbers, and the last entry names the work directory.
#include "kit/dictionary.h"

#include <map>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

using test::be16;

// The layout is spelled out in plain numbers in this test and not taken from the storage
// constants, so a wrong constant shows up as a failure instead of changing writer and reader
// alike.
constexpr size_t kRecord = 148;

// One field as found in the file, except for the offset: it is not stored there, and
// read_dictionary_file works it out from the lengths before it.
struct Entry {
  int field;
  char key_class, type;
  int length, offset;
};

// What the file's records say about one file number: the values of its header record and the
// entries of its field records, gathered by record type.
struct FileEntry {
  int record_length = 0, field_count = 0, saved = 0, path = 0;
  char kind = 0;
  std::vector<std::pair<int, char>> indexes;
  std::map<int, std::vector<Entry>> types;  // record type -> entries in order
  // Null when the file has no such record type or the type no such field. It does not use the
  // map's operator, which would add an empty type.
  const Entry* find(int type, int field) const {
    auto t = types.find(type);
    if (t == types.end()) return nullptr;
    for (const Entry& e : t->second)
      if (e.field == field) return &e;
    return nullptr;
  }
};

// Reads the dictionary as the file opening does: header records by key, then the
// field records that follow while their record number is below the highest.
std::map<int, FileEntry> read_dictionary_file(const std::vector<uint8_t>& b, int& last_file) {
  std::map<int, FileEntry> files;
  // Byte 12 is the fourth of the 4-byte header numbers, the highest record in use. Record 0 is the
  // header itself, so the loop begins at 1.
  uint32_t highest = test::be32(b, 12);
  int previous_key = -1;
  for (uint32_t n = 1; n <= highest; ++n) {
    size_t r = kRecord * n;
    // File number and record kind as one number: file 1 gives 256 for its header record, 257 for
    // control fields and 258 for data fields. Equal neighbours are allowed, because continuation
    // records repeat the key of the record before.
    int key = b[r] * 256 + b[r + 1];
    EXPECT_GE(key, previous_key) << "record " << n << " out of key order";
    previous_key = key;
    if (b[r + 1] == 0) {
      FileEntry& f = files[b[r]];
      f.record_length = be16(b, r + 2);
      f.field_count = be16(b, r + 20);
      f.saved = be16(b, r + 24);
      f.path = b[r + 28];
      f.kind = static_cast<char>(b[r + 31]);
      // Up to seven pairs of index number and kind begin at byte 34; a file number of 0 ends the
      // list early.
      for (int i = 0; i < 7 && b[r + 34 + 2 * i] != 0; ++i)
        f.indexes.push_back({b[r + 34 + 2 * i], static_cast<char>(b[r + 35 + 2 * i])});
      // Overwritten by every header record, so after the loop it has the file number of the last
      // one.
      last_file = b[r];
      continue;
    }
    // A reader that takes field records only while their number is below the highest would miss
    // one in the last place. The work entry prevents this: it has a header record and no fields,
    // and stands last.
    EXPECT_LT(n, highest) << "a field record is never the last record";
    std::vector<Entry>& entries = files[b[r]].types[b[r + 1]];
    // A continuation byte of 0 announces the first record of a type, so no entries may have been
    // collected for it yet.
    if (b[r + 2] == 0) {
      EXPECT_TRUE(entries.empty()) << "continuation byte of the first field record";
    }
    int offset = 0;
    // Picks up the offset where the previous record of the same type stopped. It is 0 for a first
    // record; after a first record of 23 four-byte fields the next one begins at 92.
    for (const Entry& e : entries) offset += e.length;
    // The 23 entries of 6 bytes begin at byte 4 and end before byte 142. The limit keeps a wrong
    // count from taking the bytes behind them for entries.
    int used = std::min<int>(be16(b, r + 146), 23);
    for (int k = 0; k < used; ++k) {
      size_t e = r + 4 + 6 * static_cast<size_t>(k);
      Entry entry{be16(b, e), static_cast<char>(b[e + 2]), static_cast<char>(b[e + 3]), b[e + 4], offset};
      entries.push_back(entry);
      offset += entry.length;
    }
  }
  return files;
}

std::map<int, FileEntry> payroll_dictionary(int& last_file) {
  // Takes the whole way from the dictionary source through the bytes of the file image and back,
  // so the tests judge what is written and not the structures in memory.
  return read_dictionary_file(dictionary_file(test::kit_dictionary()).bytes(), last_file);
}

// Value types of the fields as the programs exchange them.
enum Value { record_number, day_number, real, int16, byte, character, text };

// One expected field. The record type is 1 for the control record and 2 for data; the length
// counts only for texts.
struct Named {
  int file, type, field;
  Value value;
  int length = 0;  // texts: at least this long
};

// A field number has no meaning without its file and type: 278 is a character in file 13 but a
// byte in file 14, and 148 is a character in file 5 but a 16-bit number in file 6. A new row
// therefore has to name all three.
const Named kNamedFields[] = {
    // payroll control record
    {1, 1, 18, byte},
    {1, 1, 19, byte},
    {1, 1, 20, byte},
    {1, 1, 21, byte},
    {1, 1, 22, byte},
    {1, 1, 23, byte},
    {1, 1, 24, byte},
    {1, 1, 25, byte},
    {1, 1, 26, byte},
    {1, 1, 27, byte},
    {1, 1, 28, real},
    {1, 1, 29, byte},
    {1, 1, 31, character},
    {1, 1, 32, character},
    {1, 1, 33, character},
    {1, 1, 34, character},
    {1, 1, 338, character},
    // employee record
    {1, 2, 8, record_number},
    {1, 2, 16, text, 6},
    {1, 2, 17, text, 29},
    {1, 2, 41, byte},
    {1, 2, 43, character},
    {1, 2, 48, text, 8},
    {1, 2, 49, text, 6},
    {1, 2, 50, int16},
    {1, 2, 51, int16},
    {1, 2, 52, int16},
    {1, 2, 72, int16},
    {1, 2, 77, int16},
    {1, 2, 80, int16},
    {1, 2, 83, int16},
    {1, 2, 85, int16},
    {1, 2, 73, real},
    {1, 2, 78, real},
    {1, 2, 81, real},
    {1, 2, 84, real},
    {1, 2, 86, real},
    {1, 2, 76, real},
    {1, 2, 79, real},
    {1, 2, 82, real},
    {1, 2, 74, real},
    {1, 2, 75, real},
    {1, 2, 290, byte},
    {1, 2, 328, int16},
    {1, 2, 334, record_number},
    {1, 2, 335, record_number},
    {1, 2, 337, byte},
    // pay codes
    {5, 2, 108, text, 1},
    {5, 2, 109, character},
    {5, 2, 110, character},
    {5, 2, 111, character},
    {5, 2, 112, character},
    {5, 2, 113, character},
    {5, 2, 114, character},
    {5, 2, 115, character},
    {5, 2, 116, character},
    {5, 2, 147, character},
    {5, 2, 148, character},
    {5, 2, 117, int16},
    {5, 2, 118, real},
    {5, 2, 119, real},
    {5, 2, 120, real},
    {5, 2, 146, character},
    {5, 2, 327, character},
    {5, 2, 358, byte},
    // deductions
    {6, 2, 148, int16},
    {6, 2, 149, real},
    {6, 2, 157, int16},
    {6, 2, 158, real},
    // workers' compensation and union codes
    {9, 2, 241, text, 6},
    {9, 2, 242, text, 1},
    {9, 2, 350, text, 1},
    {9, 2, 351, byte},
    {9, 2, 247, real},
    {9, 2, 248, real},
    {9, 2, 249, real},
    {9, 2, 250, real},
    {9, 2, 93, real},
    {9, 2, 90, real},
    {9, 2, 251, real},
    {9, 2, 252, real},
    {9, 2, 253, real},
    {9, 2, 254, real},
    {9, 2, 100, real},
    {9, 2, 97, real},
    {9, 2, 255, real},
    {9, 2, 256, real},
    {9, 2, 257, real},
    {9, 2, 258, real},
    {9, 2, 107, real},
    {9, 2, 104, real},
    // departments
    {11, 2, 260, text, 8},
    {11, 2, 261, text, 1},
    {11, 2, 8, record_number},
    {11, 2, 10, record_number},
    // posting header
    {13, 1, 275, day_number},
    {13, 2, 5, record_number},
    {13, 2, 6, record_number},
    {13, 2, 7, record_number},
    {13, 2, 8, record_number},
    {13, 2, 9, record_number},
    {13, 2, 10, record_number},
    {13, 2, 11, record_number},
    {13, 2, 16, text, 6},
    {13, 2, 50, int16},
    {13, 2, 262, text, 8},
    {13, 2, 263, character},
    {13, 2, 264, real},
    {13, 2, 265, real},
    {13, 2, 266, real},
    {13, 2, 268, real},
    {13, 2, 269, real},
    {13, 2, 272, real},
    {13, 2, 273, real},
    {13, 2, 274, real},
    {13, 2, 275, day_number},
    {13, 2, 276, int16},
    {13, 2, 277, character},
    {13, 2, 278, character},
    // posting line
    {14, 2, 5, record_number},
    {14, 2, 6, record_number},
    {14, 2, 7, record_number},
    {14, 2, 16, text, 6},
    {14, 2, 48, text, 8},
    {14, 2, 49, text, 6},
    {14, 2, 278, byte},
    {14, 2, 279, int16},
    {14, 2, 280, int16},
    {14, 2, 281, text, 8},
    {14, 2, 282, text, 6},
    {14, 2, 283, real},
    {14, 2, 284, real},
    {14, 2, 285, real},
    {14, 2, 286, real},
    {14, 2, 287, character},
    {14, 2, 288, real},
    {14, 2, 289, real},
    {14, 2, 290, byte},
    {14, 2, 291, real},
    {14, 2, 292, real},
    {14, 2, 325, day_number},
    // deduction records (employee entries and department totals)
    {16, 2, 6, record_number},
    {16, 2, 48, text, 8},
    {16, 2, 290, byte},
    {16, 2, 294, int16},
    {16, 2, 295, real},
    {16, 2, 296, real},
    {16, 2, 297, real},
    {16, 2, 298, real},
    {16, 2, 299, real},
    {16, 2, 300, real},
    {16, 2, 301, text, 8},
    {16, 2, 302, real},
    {16, 2, 305, real},
    {16, 2, 306, real},
    {16, 2, 307, real},
    // pay code totals of a department
    {17, 2, 6, record_number},
    {17, 2, 309, int16},
    {17, 2, 310, real},
    {17, 2, 311, real},
    {17, 2, 312, real},
    {17, 2, 313, real},
    {17, 2, 314, real},
    {17, 2, 315, real},
    {17, 2, 316, real},
    {17, 2, 317, real},
    {17, 2, 318, real},
    {17, 2, 319, real},
    {17, 2, 320, real},
    {17, 2, 321, real},
    {17, 2, 322, real},
    {17, 2, 323, real},
    {17, 2, 324, real},
};

// Tells whether an entry's storage type and length suit the value a program expects. Numbers need
// their exact width, while a real may be stored as a D of 8 bytes or an F of 4.
bool delivers(const Entry& e, Value value, int length) {
  switch (value) {
    case record_number:
      return e.type == 'L' && e.length == 4;
    case day_number:
      return e.type == 'J' && e.length == 4;
    case real:
      return (e.type == 'D' && e.length == 8) || (e.type == 'F' && e.length == 4);
    case int16:
      return e.type == 'I' && e.length == 2;
    case byte:
      return e.type == 'Y' && e.length == 1;
    case character:
      // A character can come from a text of any length from 1 up or from a single byte.
      return (e.type == 'T' && e.length >= 1) || (e.type == 'Y' && e.length == 1);
    case text:
      // Longer texts pass: a row that asks for 6 accepts a field of 8 but not one of 5.
      return e.type == 'T' && e.length >= length;
  }
  // Reached only for a value outside the enumeration, since every named value returns above.
  return false;
}

TEST(Dictionary, EveryFieldTheProgramsExchangeDeliversItsValueType) {
  int last = 0;
  std::map<int, FileEntry> files = payroll_dictionary(last);
  for (const Named& n : kNamedFields) {
    // For a file that is not in the dictionary this makes an empty entry, in which find returns
    // null, so the assertion below reports it with its file, type and field.
    const FileEntry& f = files[n.file];
    const Entry* e = f.find(n.type, n.field);
    ASSERT_TRUE(e) << "file " << n.file << " type " << n.type << " field " << n.field;
    EXPECT_TRUE(delivers(*e, n.value, n.length))
        << "file " << n.file << " field " << n.field << " is " << e->type << e->length;
    // The last byte of the field must lie within the file's record length; a field at offset 35
    // with 4 bytes needs a record of at least 39.
    EXPECT_LE(e->offset + e->length, f.record_length) << "file " << n.file << " field " << n.field;
  }
  for (int file = 1; file <= 17; ++file) EXPECT_TRUE(files.count(file)) << "file " << file;
}

TEST(Dictionary, ControlRecordsBeginWithTheHeaderNumbers) {
  int last = 0;
  std::map<int, FileEntry> files = payroll_dictionary(last);
  for (auto& [number, f] : files) {
    // Only data files have a control record made of fields. An index uses record type 1 for its
    // key segments, and the work entry has no types.
    if (f.kind != 'M') continue;
    ASSERT_GE(f.types[1].size(), 4u) << "file " << number;
    for (int k = 0; k < 4; ++k) {
      const Entry& e = f.types[1][static_cast<size_t>(k)];
      EXPECT_EQ(e.field, k + 1) << "file " << number;
      EXPECT_EQ(e.type, 'L');
      // The offsets must be 0, 4, 8 and 12, the places of the header numbers in record 0. A field
      // put in front of them would make programs read wrong counts.
      EXPECT_EQ(e.offset, 4 * k) << "field " << k + 1 << " lies on header number " << k + 1;
    }
    int total = 0;
    for (const auto& [type, entries] : f.types) total += static_cast<int>(entries.size());
    // The count in the header record covers control and data fields together, the four header
    // numbers included.
    EXPECT_EQ(f.field_count, total) << "file " << number;
  }
}

TEST(Dictionary, IndexesFollowTheirFieldsAndTheLastEntryNamesTheWorkDirectory) {
  int last = 0;
  std::map<int, FileEntry> files = payroll_dictionary(last);
  // An index, the data file it is over, the data field that is its key, and the kind under which
  // the data file refers to it.
  struct Index {
    int index, over, field;
    char kind;
  };
  for (Index x :
       {Index{2, 1, 16, 'P'}, Index{3, 1, 17, 'S'}, Index{10, 9, 241, 'P'}, Index{12, 11, 260, 'P'}}) {
    FileEntry& data = files[x.over];
    FileEntry& index = files[x.index];
    EXPECT_NE(index.kind, 'M') << "index " << x.index;
    // The pair compares number and kind together, so an index listed under the wrong kind fails as
    // well.
    EXPECT_NE(std::find(data.indexes.begin(), data.indexes.end(), std::make_pair(x.index, x.kind)),
              data.indexes.end())
        << "file " << x.over << " names index " << x.index;
    ASSERT_EQ(index.types[1].size(), 1u) << "index " << x.index << " has one key segment";
    const Entry& segment = index.types[1][0];
    const Entry* field = data.find(2, x.field);
    ASSERT_TRUE(field);
    EXPECT_EQ(segment.field, x.field);
    // A key segment is a copy of the data field; if the lengths differed, keys built from the
    // record would not match those in the index.
    EXPECT_EQ(segment.length, field->length);
    // The field's key class and the index's kind are separate letters: field 16 has class S
    // although index 2 over it is of kind P.
    EXPECT_EQ(field->key_class, 'S') << "a put re-keys the index when field " << x.field << " changes";
  }
  // The saved-value area holds the key fields: 16 and 17 of the employee file.
  EXPECT_EQ(files[1].saved, 6 + 29);
  // 99 is the file number of the last header record in the file, which has to be the work entry.
  EXPECT_EQ(last, 99);
  EXPECT_EQ(files[99].path, 2) << "path code 2 is the work directory of the installation";
}

const test::SourceErrorCase kBadDictionaries[] = {
    {"unknown field type",
     "[[file]]\nnumber = 1\nfields = [\n  { field = 8, type = \"L\" },\n  { field = 9, type = \"Q\" "
     "},\n]\n[work]\nnumber = 99\npath = 2\n",
     "5: field 9: unknown field type \"Q\" (types: T C I L J F D Y)"},
    {"text without length",
     "[[file]]\nnumber = 1\nfields = [\n  { field = 16, type = \"T\" },\n]\n[work]\nnumber = 99\npath = 2\n",
     "4: \"length\" is missing"},
    {"field twice",
     "[[file]]\nnumber = 1\nfields = [\n  { field = 8, type = \"L\" },\n  { field = 8, type = \"I\" "
     "},\n]\n[work]\nnumber = 99\npath = 2\n",
     "5: field 8 is defined twice in the same record type"},
    {"header number listed",
     "[[file]]\nnumber = 1\ncontrol = [ { field = 3, type = \"L\" } ]\nfields = [ { field = 8, type = \"L\" "
     "} ]\n[work]\nnumber = 99\npath = 2\n",
     "3: control fields 1 to 4 are the header's numbers and come by themselves"},
    {"index over a missing field",
     "[[file]]\nnumber = 1\nfields = [ { field = 8, type = \"L\" } ]\n[[index]]\nnumber = 2\nover = 1\nkey = "
     "[16]\nnode_size = 512\n[work]\nnumber = 99\npath = 2\n",
     "7: index 2: file 1 has no data field 16"},
    {"node too small",
     "[[file]]\nnumber = 1\nfields = [ { field = 16, type = \"T\", length = 29 } ]\n[[index]]\nnumber = "
     "2\nover = 1\nkey = [16]\nnode_size = 100\n[work]\nnumber = 99\npath = 2\n",
     "8: index 2: a node of 100 bytes holds fewer than 4 keys of 33 bytes"},
    {"work entry not last",
     "[[file]]\nnumber = 5\nfields = [ { field = 8, type = \"L\" } ]\n[work]\nnumber = 3\npath = 2\n",
     "4: the work entry must have the highest file number, so that it stands last"},
};

// The callback returns whether a dictionary came back, and every source in the table is one that
// read_dictionary must refuse.
TEST(Dictionary, SourceErrorsNameTheFileAndLine) {
  test::expect_source_errors(kBadDictionaries, [](const Source& source, std::string& error) {
    return read_dictionary(source, error).has_value();
  });
}

// index_nodes_for gives 81 for 100 keys: 50 leaves, 17 nodes above them, twice the height of 5,
// and 4 spare. The first check needs at least 76, so the spare nodes may change a little without
// failing it.
TEST(Dictionary, IndexCapacityHoldsTheDataFileAtMinimumFill) {
  // 100 keys, at most 4 a node: a node keeps at least 2, so 50 leaves, and the levels
  // above them add at most 50 / 3 + 50 / 9 + ... nodes.
  EXPECT_GE(Dictionary::index_nodes_for(100, 4), 50 + 17 + 6 + 2 + 1);
  // A tree of height h keeps at least 1 + 2 * (3^(h-1) - 1) keys of 4 a node: 100 keys
  // force at most height 4 (which needs 53), one more level is allowed.
  EXPECT_EQ(Dictionary::index_height_for(100, 4), 5);
  // With 36 keys a node, a tree of height 2 holds at least 37 keys, so one key forces height 1,
  // and the level allowed for growth makes it 2.
  EXPECT_EQ(Dictionary::index_height_for(1, 36), 2);
}

}  // namespace
}  // namespace kit
