// Storage fixtures (see storage_fixture.h).
#include "tests/support/storage_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "runtime/big_endian.h"
#include "storage/field_access.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/key_index.h"
#include "files/open_file_table.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "runtime/arena.h"
#include "shell/program_state.h"

namespace test_support {
namespace {

namespace dl = storage::dictionary_layout;
namespace il = storage::index_layout;

// Encodes the four counts through files::encode_file_header into the 16 bytes that open the
// dictionary, the path table, the data file and the index files. The length goes to the string
// constructor explicitly because the encoded numbers contain zero bytes, at which a plain C-string
// conversion would stop.
std::string header_bytes(int32_t next_free, int32_t in_use, int32_t capacity, int32_t highest) {
  uint8_t bytes[16];
  files::encode_file_header(files::FileHeader{next_free, in_use, capacity, highest}, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

constexpr const char* kModule = "ZPAY";
constexpr const char* kCompany = "01";
constexpr uint8_t kPathCode = 1;
constexpr uint8_t kAmountLength = 4;
constexpr uint8_t kHoursLength = 8;
constexpr uint8_t kCountLength = 2;
constexpr uint8_t kDateLength = 4;

}  // namespace

// The record starts as zeros, and its kind byte stays 0, which sets a file's own record apart from
// the field records add_fields writes. Call it before add_fields for the same file, as records are
// kept in the order of the calls.
void DictionaryBuilder::add_file(uint8_t file_number, uint16_t record_length, char file_kind,
                                 uint8_t path_code, uint16_t field_count, uint16_t saved_size,
                                 const std::vector<std::pair<uint8_t, char>>& indexes) {
  std::string record(dl::kRecordLength, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(record.data());
  bytes[dl::kFileNumber] = file_number;
  bytes[dl::kRecordKind] = 0;
  runtime::put_be16(bytes + dl::kRecordLengthField, static_cast<int16_t>(record_length));
  runtime::put_be16(bytes + dl::kFieldCount, static_cast<int16_t>(field_count));
  runtime::put_be16(bytes + dl::kSavedSize, static_cast<int16_t>(saved_size));
  bytes[dl::kPathCode] = path_code;
  bytes[dl::kFileKind] = static_cast<uint8_t>(file_kind);
  // Each index takes two bytes, its file number and then its class: {3,'P'},{4,'S'} is laid down
  // as 3,'P',4,'S'. The zeros behind the last pair end the list for readers that stop at file
  // number 0. Pairs beyond kIndexRefCount are dropped.
  for (size_t i = 0; i < indexes.size() && i < dl::kIndexRefCount; ++i) {
    bytes[dl::kIndexRefs + 2 * i] = indexes[i].first;
    bytes[dl::kIndexRefs + 2 * i + 1] = static_cast<uint8_t>(indexes[i].second);
  }
  records_.push_back(record);
}

// Writes one field record. The entries of one record type may be spread over several calls, the
// later ones with `continuation` set, as the fixture does for its seven data fields (four, then
// three).
void DictionaryBuilder::add_fields(uint8_t file_number, uint8_t record_type, bool continuation,
                                   const std::vector<DictionaryField>& fields) {
  std::string record(dl::kRecordLength, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(record.data());
  bytes[dl::kFileNumber] = file_number;
  bytes[dl::kRecordKind] = record_type;
  bytes[dl::kContinuation] = continuation ? 1 : 0;
  for (size_t i = 0; i < fields.size() && i < dl::kMaxEntries; ++i) {
    uint8_t* entry = bytes + dl::kEntries + i * dl::kEntrySize;
    runtime::put_be16(entry + dl::kEntryFieldNumber, static_cast<int16_t>(fields[i].number));
    entry[dl::kEntryKeyClass] = static_cast<uint8_t>(fields[i].key_class);
    entry[dl::kEntryDataType] = static_cast<uint8_t>(fields[i].type);
    entry[dl::kEntryLength] = fields[i].length;
  }
  runtime::put_be16(bytes + dl::kEntryCount, static_cast<int16_t>(fields.size()));
  records_.push_back(record);
}

// Add it last: records must ascend by file number, and 99 sorts behind the fixture's files 2 to 4.
void DictionaryBuilder::add_closing_record(uint8_t path_code) {
  add_file(99, dl::kRecordLength, ' ', path_code, 0, 0, {});
}

std::string DictionaryBuilder::bytes() const {
  const auto count = static_cast<int32_t>(records_.size());
  // The header is padded to a whole record, so record n starts at n times the record length. The
  // fixture adds nine records, which gives the header 10, 9, 9, 9 and a file of ten record
  // lengths.
  std::string file = header_bytes(count + 1, count, count, count);
  file.resize(dl::kRecordLength, '\0');
  for (const std::string& record : records_) file += record;
  return file;
}

// The header takes the place of record 0 and each record behind it is filled with 0xFF, which
// marks it free. With length 64 and capacity 40 the file is 64 + 40 * 64 = 2624 bytes.
// `record_length` must be at least 16, or the resize would cut the header.
std::string record_file_bytes(uint16_t record_length, int32_t capacity) {
  std::string file = header_bytes(1, 0, capacity, 0);
  file.resize(record_length, '\0');
  file.append(static_cast<size_t>(record_length) * static_cast<size_t>(capacity), '\xFF');
  return file;
}

std::string index_file_bytes(uint16_t node_size, int32_t capacity, uint16_t key_length, uint16_t max_keys,
                             uint16_t max_height) {
  std::string file = record_file_bytes(node_size, capacity);
  storage::IndexHeader header;
  auto* bytes = reinterpret_cast<uint8_t*>(file.data());
  // Decoding first takes over what record_file_bytes wrote, so that encoding the header again
  // changes just the index fields set here. `node_size` must hold a whole index header, which
  // node_size_for sees to.
  storage::decode_index_header(bytes, header);
  header.root = 0;
  header.height = 0;
  header.key_length = key_length;
  header.max_keys = max_keys;
  header.max_height = max_height;
  header.damaged = 'N';
  storage::encode_index_header(header, bytes);
  return file;
}

// The sum is made in int and raised to the header's size where few or short keys need less, since
// the header occupies the first node's place. The result has to fit 16 bits.
uint16_t node_size_for(uint16_t key_length, uint16_t max_keys) {
  const int needed = il::kNodeEntries + max_keys * (key_length + il::kPointerSize);
  return static_cast<uint16_t>(needed < il::kHeaderSize ? il::kHeaderSize : needed);
}

StorageFixture::StorageFixture(const StorageFixtureOptions& options)
    : options_(options), directory_(std::make_unique<TempDirectory>()) {
  // The value is copied into a string because the setenv below may invalidate the pointer getenv
  // returned. had_auser_ keeps an empty AUSER apart from one that was not set.
  if (const char* auser = std::getenv("AUSER")) {
    had_auser_ = true;
    saved_auser_ = auser;
  }
  ::setenv("AUSER", directory_->path().c_str(), 1);
  std::filesystem::create_directory(data_directory());

  const uint8_t name_length = options.name_length;
  // With the default name length this is 6 + 20 + 4 + 8 + 2 + 4 = 44, so a record of 64 bytes
  // leaves 20 for field 7.
  const int used = kNumberLength + name_length + kAmountLength + kHoursLength + kCountLength + kDateLength;
  if (options.record_length < used) throw std::invalid_argument("record too short for the fixture's fields");
  // A dictionary entry holds a field's length in one byte, hence the cap: a record of 400 bytes
  // has 356 left, field 7 gets 255, and the last 101 belong to no field.
  const auto filler =
      static_cast<uint8_t>(options.record_length - used > 255 ? 255 : options.record_length - used);
  // Index keys carry the record number behind the text, so that two employees of the same name
  // still have different keys. key_of builds keys of the same shape.
  const uint16_t primary_key = kNumberLength + il::kRecordNumberSize;
  const uint16_t secondary_key = name_length + il::kRecordNumberSize;
  const uint16_t primary_node = node_size_for(primary_key, options.primary_max_keys);
  const uint16_t secondary_node = node_size_for(secondary_key, options.secondary_max_keys);

  DictionaryBuilder dictionary;
  // The 11 fields are the four of the control record and the seven of the data record below.
  // Change the count along with the field lists.
  dictionary.add_file(kDataFile, options.record_length, 'M', kPathCode, 11,
                      static_cast<uint16_t>(kNumberLength + name_length),
                      {{kPrimaryIndex, 'P'}, {kSecondaryIndex, 'S'}});
  // These four 4-byte fields describe the 16 bytes that header_bytes writes at the start of the
  // file.
  dictionary.add_fields(kDataFile, storage::kControlRecordType, false,
                        {{1, ' ', 'L', 4}, {2, ' ', 'L', 4}, {3, ' ', 'L', 4}, {4, ' ', 'L', 4}});
  dictionary.add_fields(kDataFile, storage::kDataRecordType, false,
                        {{kNumberField, 'P', 'T', kNumberLength},
                         {kNameField, 'S', 'T', name_length},
                         {kAmountField, ' ', 'F', kAmountLength},
                         {kHoursField, ' ', 'D', kHoursLength}});
  dictionary.add_fields(
      kDataFile, storage::kDataRecordType, true,
      {{kCountField, ' ', 'I', kCountLength}, {kDateField, ' ', 'J', kDateLength}, {7, ' ', 'T', filler}});
  dictionary.add_file(kPrimaryIndex, primary_node, 'K', kPathCode, 1, 0, {});
  dictionary.add_fields(kPrimaryIndex, storage::kControlRecordType, false,
                        {{kNumberField, ' ', 'T', kNumberLength}});
  dictionary.add_file(kSecondaryIndex, secondary_node, 'K', kPathCode, 1, 0, {});
  dictionary.add_fields(kSecondaryIndex, storage::kControlRecordType, false,
                        {{kNameField, ' ', 'T', name_length}});
  dictionary.add_closing_record(kPathCode);
  write_dictionary(dictionary.bytes());

  // One record behind a header of the same size: record 1, the one kPathCode names, holds the data
  // directory padded with zeros. The directory must fit kPathRecordSize, as resize would cut a
  // longer one.
  std::string path_table = header_bytes(2, 1, 1, 1);
  path_table.resize(files::kPathRecordSize, '\0');
  std::string prefix = data_directory();
  prefix.resize(files::kPathRecordSize, '\0');
  directory_->write("UTPATHTB.DAT", path_table + prefix);

  write_file(kDataFile, record_file_bytes(options.record_length, options.data_capacity));
  write_file(kPrimaryIndex, index_file_bytes(primary_node, options.index_capacity, primary_key,
                                             options.primary_max_keys, options.max_height));
  write_file(kSecondaryIndex, index_file_bytes(secondary_node, options.index_capacity, secondary_key,
                                               options.secondary_max_keys, options.max_height));
}

// The state is reset first, while the files still exist and AUSER still points at them. The
// members go after this body, so the directory is removed once the handles are closed.
StorageFixture::~StorageFixture() {
  reset_storage_state();
  if (had_auser_) {
    ::setenv("AUSER", saved_auser_.c_str(), 1);
  } else {
    ::unsetenv("AUSER");
  }
}

// The name is built from the data directory itself, not looked up in the dictionary or the path
// table, so it stays the same after write_dictionary.
std::string StorageFixture::file_path(int16_t file_number) const {
  return files::data_file_name(data_directory().c_str(), kModule, kCompany, file_number);
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string StorageFixture::read_file(int16_t file_number) const {
  std::ifstream in(file_path(file_number), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void StorageFixture::write_file(int16_t file_number, const std::string& bytes) const {
  std::ofstream out(file_path(file_number), std::ios::binary | std::ios::trunc);
  // With a piece of 4096, a file of 10000 bytes goes out as 4096, 4096 and 1808. Empty input makes
  // the piece 0, but then the loop does not run and the file is left truncated.
  const size_t piece = options_.layout_piece == 0 ? bytes.size() : options_.layout_piece;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
    // Without the flush the stream could gather several pieces into one write, and layout_piece
    // would lose its effect.
    out.flush();
  }
}

void StorageFixture::write_dictionary(const std::string& bytes) const {
  directory_->write("ZPAY01FR.DAT", bytes);
}

int16_t StorageFixture::open(uint8_t access) {
  // The entries point at the public handle members, which open_files fills in. The entry with file
  // number 0 ends the list.
  list_[0] = {kDataFile, access, 0, &data};
  list_[1] = {kPrimaryIndex, access, 0, &primary};
  list_[2] = {kSecondaryIndex, access, 0, &secondary};
  list_[3] = {0, 0, 0, nullptr};
  return storage::open_files(kModule, kCompany, list_);
}

void StorageFixture::set_employee(const std::string& number, const std::string& name) const {
  // Clearing first keeps values of an earlier employee out of the fields not set here. Call open()
  // before, since `data` is -1 until then.
  storage::clear_record(storage::kDataRecordType, data);
  storage::set_field(storage::kDataRecordType, kNumberField, number.c_str(), data);
  storage::set_field(storage::kDataRecordType, kNameField, name.c_str(), data);
}

namespace {
// The text is padded with blanks or cut to `width`, and the record number follows with its high
// byte first: "123" at width 6 with record 7 gives "123", three blanks, then 0, 0, 0, 7.
std::vector<uint8_t> key_of(const std::string& text, size_t width, int32_t record) {
  std::vector<uint8_t> key(width + il::kRecordNumberSize, ' ');
  std::memcpy(key.data(), text.data(), text.size() < width ? text.size() : width);
  runtime::put_be32(key.data() + width, record);
  return key;
}
}  // namespace

std::vector<uint8_t> StorageFixture::primary_key(const std::string& number, int32_t record) const {
  return key_of(number, kNumberLength, record);
}

std::vector<uint8_t> StorageFixture::secondary_key(const std::string& name, int32_t record) const {
  return key_of(name, options_.name_length, record);
}

namespace {
// The sink is a plain function without a context, so the messages are kept here and shared by all
// recorders. Use one recorder at a time: a second one empties the list as it starts, and whichever
// ends first turns the recording off.
std::vector<ShownMessage> recorded_messages;
void record_message(runtime::MessageLocation location, int16_t status, const char* text) {
  recorded_messages.push_back({location.number, status, text});
}
}  // namespace

MessageRecorder::MessageRecorder() {
  recorded_messages.clear();
  storage::set_message_sink(record_message);
}
MessageRecorder::~MessageRecorder() {
  storage::set_message_sink(nullptr);
}
// The reference is to the shared list, so it shows later messages too and is emptied by clear() or
// by the next recorder. Copy it to keep a state.
const std::vector<ShownMessage>& MessageRecorder::shown() const {
  return recorded_messages;
}
void MessageRecorder::clear() {
  recorded_messages.clear();
}

void reset_storage_state() {
  shell::reset_program_state();
}

}  // namespace test_support
