// Writing a company's records through record_op (see company_records_writer.h).
#include "kit/company_records_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/data_files.h"
#include "kit/progress.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace kit {
namespace {

// Shared by all writers, since the message sink is a plain function without an object. The
// constructor empties it, and open and add append it to their own errors. Two writers alive
// together would mix their messages, and the destruction of one would remove the sink of the
// other.
std::string first_message;

// Keeps the first message alone, so that later ones caused by the same failure do not hide where
// it began.
void keep_first_message(runtime::MessageLocation location, int16_t status, const char* text) {
  if (first_message.empty())
    first_message = "location " + std::to_string(location.number) + ", status " + std::to_string(status) +
                    " (" + text + ")";
}

// Puts one value in the program's form of the field's type.
int16_t put_value(int16_t handle, const FieldDef& field, const FieldValue& value) {
  // The pointers of the kinds the value does not hold are null. A value of the wrong kind is then
  // stored as 0 or an empty text, not refused.
  const int64_t* integer = std::get_if<int64_t>(&value);
  const double* real = std::get_if<double>(&value);
  const std::string* text = std::get_if<std::string>(&value);
  switch (field.type) {
    case 'T':
    case 'C':
      return storage::set_field(2, static_cast<int16_t>(field.number), text ? text->c_str() : "", handle);
    case 'I': {
      // set_field gets a bare address, so the variable must have exactly the width of the field's
      // type. The cast keeps the low 16 bits: 70000 would be stored as 4464.
      int16_t v = static_cast<int16_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    case 'L':
    case 'J': {
      int32_t v = static_cast<int32_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    case 'Y': {
      uint8_t v = static_cast<uint8_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    default: {
      // Every type letter not named above is passed as a double; an integer is widened, so 5
      // becomes 5.0.
      double v = real ? *real : integer ? static_cast<double>(*integer) : 0.0;
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
  }
}

}  // namespace

// The dictionary is held by reference and must outlive the writer.
CompanyRecordsWriter::CompanyRecordsWriter(const Dictionary& dictionary, const std::string& module,
                                           const std::string& company, const std::filesystem::path& user)
    : dictionary_(dictionary), module_(module), company_(company) {
  // The framework finds the dictionary and the path table in AUSER.
  std::string auser = user.string() + "/";
  // Replaces any AUSER the process had, and it stays replaced after the writer is destroyed.
  setenv("AUSER", auser.c_str(), 1);
  first_message.clear();
  storage::set_message_sink(keep_first_message);
}

// Files are closed while the sink is still in place, so a message from closing does not go
// elsewhere.
CompanyRecordsWriter::~CompanyRecordsWriter() {
  close();
  storage::set_message_sink(nullptr);
}

// Closes whatever was open, then opens the data file together with the indexes that refer to it. A
// failure leaves list_ empty, and add may be called only after "" was returned.
std::string CompanyRecordsWriter::open(uint8_t file, int32_t count) {
  close();
  def_ = dictionary_.file(file);
  type_ = def_ ? def_->record_type(2) : nullptr;
  if (!type_ || def_->kind != FileKind::data)
    return "file " + std::to_string(file) + " is no data file of the dictionary";
  std::vector<uint8_t> numbers = {def_->number};
  for (const FileDef::IndexRef& ref : def_->index_refs) numbers.push_back(ref.file);
  std::sort(numbers.begin(), numbers.end());
  // Sized before list_ takes the addresses of its elements; growing it afterwards would leave
  // those pointers dangling.
  handles_.assign(numbers.size(), -1);
  list_.clear();
  // Negative numbers: a failure is ours to report, the program is not left.
  for (size_t k = 0; k < numbers.size(); ++k)
    list_.push_back({static_cast<int16_t>(-numbers[k]), 0, 1, &handles_[k]});
  // The zero entry ends the list.
  list_.push_back({0, 0, 0, nullptr});
  if (storage::open_files(module_.c_str(), company_.c_str(), list_.data()) != 0) {
    // Nothing is left for close() to do, so it must not hand this list to close_files.
    list_.clear();
    return "file " + std::to_string(def_->number) +
           " cannot be opened through the dictionary: " + first_message;
  }
  // The handle sits at the file's place in the sorted numbers: for file 13 with indexes 5 and 20
  // the order is 5, 13, 20, and handle_ is handles_[1].
  handle_ = handles_[static_cast<size_t>(std::find(numbers.begin(), numbers.end(), def_->number) -
                                         numbers.begin())];
  count_ = count;
  written_ = 0;
  file_name_ = data_file_name(module_, company_, def_->number);
  return std::string();
}

// Builds one record in the file's buffer and adds it. The number counted here is the one the file
// is expected to assign.
std::string CompanyRecordsWriter::add(const FieldMap& fields) {
  const int32_t expected = ++written_;
  const int file = def_->number;
  // Every so many records, often enough for a line that moves each second.
  if (progress_wanted() && expected % 512 == 1) {
    report_progress("writing " + file_name_ + ": record " + std::to_string(expected) + " of " +
                    std::to_string(count_));
  }
  // Empties the buffer first; otherwise a field missing from this map would keep the previous
  // record's value.
  storage::clear_record(2, handle_);
  for (const auto& [number, value] : fields) {
    const FieldDef* field = type_->field(number);
    if (!field || put_value(handle_, *field, value) != 0) {
      return "file " + std::to_string(file) + " has no field " + std::to_string(number);
    }
  }
  int32_t record = 0;
  if (storage::record_op(2, record, handle_, 'A') != 0) {
    return "adding record " + std::to_string(expected) + " to file " + std::to_string(file) +
           " failed: " + first_message;
  }
  // The nth record added must get number n. A file that already held records would fail here.
  if (record != expected) {
    return "file " + std::to_string(file) + " gave record " + std::to_string(record) + " for record " +
           std::to_string(expected) + " of a fresh file";
  }
  return std::string();
}

// May be called repeatedly: an empty list means nothing is open.
void CompanyRecordsWriter::close() {
  if (!list_.empty()) storage::close_files(list_.data());
  list_.clear();
  handle_ = -1;
}

std::string write_company_records(const CompanyRecords& records, const Dictionary& dictionary,
                                  const std::string& module, const std::string& company,
                                  const std::filesystem::path& user) {
  CompanyRecordsWriter writer(dictionary, module, company, user);
  for (const auto& [file, list] : records.files) {
    // An early return leaves the open files to the writer's destructor. Records added before the
    // failure are not taken back.
    if (std::string failed = writer.open(file, static_cast<int32_t>(list.size())); !failed.empty())
      return failed;
    for (const FieldMap& fields : list) {
      if (std::string failed = writer.add(fields); !failed.empty()) return failed;
    }
    writer.close();
  }
  return std::string();
}

}  // namespace kit
