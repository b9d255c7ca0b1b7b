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

// Text of the first storage message since write_company_records last cleared it. The sink is a
// plain function with no context argument, so the text has to pass through this variable to reach
// the returned failure.
std::string first_message;

// Message sink for the storage calls: the first message wins and later ones are dropped until the
// variable is cleared.
void keep_first_message(runtime::MessageLocation location, int16_t status, const char* text) {
  if (first_message.empty())
    first_message = "location " + std::to_string(location.number) + ", status " + std::to_string(status) + " (" + text + ")";
}

// Puts one value in the program's form of the field's type.
int16_t put_value(int16_t handle, const FieldDef& field, const FieldValue& value) {
  // At most one of the three pointers is non-null. A value of another kind than the field wants is
  // stored as empty text or zero.
  const int64_t* integer = std::get_if<int64_t>(&value);
  const double* real = std::get_if<double>(&value);
  const std::string* text = std::get_if<std::string>(&value);
  switch (field.type) {
    case 'T': case 'C':
      return storage::set_field(2, static_cast<int16_t>(field.number), text ? text->c_str() : "", handle);
    case 'I': {
      // set_field gets only an address, so the local variable must be exactly as wide as the field
      // type: 2 bytes here, 4 for L and J, 1 for Y.
      int16_t v = static_cast<int16_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    case 'L': case 'J': {
      int32_t v = static_cast<int32_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    case 'Y': {
      uint8_t v = static_cast<uint8_t>(integer ? *integer : 0);
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
    default: {
      // The remaining types go in as an unscaled double. The scaling by 10000 that encode_field
      // does for type F is not applied here.
      double v = real ? *real : integer ? static_cast<double>(*integer) : 0.0;
      return storage::set_field(2, static_cast<int16_t>(field.number), &v, handle);
    }
  }
}

}  // namespace

std::string write_company_records(const CompanyRecords& records, const Dictionary& dictionary,
                                  const std::string& module, const std::string& company,
                                  const std::filesystem::path& user) {
  // The framework finds the dictionary and the path table in AUSER.
  std::string auser = user.string() + "/";
  setenv("AUSER", auser.c_str(), 1);
  first_message.clear();
  storage::set_message_sink(keep_first_message);

  // A program has 15 handles for its files: each data file is opened with its indexes
  // alone, in file-number order, while its records are added.
  std::string failed;
  // Every failure sets `failed` and leaves by break, so the sink is always removed after the loop.
  for (auto file = records.files.begin(); failed.empty() && file != records.files.end(); ++file) {
    const FileDef* def = dictionary.file(file->first);
    const RecordTypeDef* type = def ? def->record_type(2) : nullptr;
    // `type` is null whenever `def` is, so testing it first keeps `def->kind` from a null pointer.
    if (!type || def->kind != FileKind::data) {
      failed = "file " + std::to_string(file->first) + " is no data file of the dictionary";
      break;
    }
    std::vector<uint8_t> numbers = {def->number};
    for (const FileDef::IndexRef& ref : def->index_refs) numbers.push_back(ref.file);
    std::sort(numbers.begin(), numbers.end());
    // Sized once and never grown afterwards, because the list entries point at its elements and a
    // reallocation would leave them dangling.
    std::vector<int16_t> handles(numbers.size(), -1);
    std::vector<storage::FileListEntry> list;
    // Negative numbers: a failure is ours to report, the program is not left.
    for (size_t k = 0; k < numbers.size(); ++k) list.push_back({static_cast<int16_t>(-numbers[k]), 0, 1, &handles[k]});
    // The all-zero entry ends the list.
    list.push_back({0, 0, 0, nullptr});
    if (storage::open_files(module.c_str(), company.c_str(), list.data()) != 0) {
      failed = "file " + std::to_string(def->number) + " cannot be opened through the dictionary: " + first_message;
      break;
    }
    // Sorting may have moved the data file away from the front: with numbers {2, 13, 14} and data
    // file 13 its handle is handles[1].
    int16_t handle = handles[static_cast<size_t>(std::find(numbers.begin(), numbers.end(), def->number) - numbers.begin())];
    int32_t expected = 0;
    const std::string file_name = data_file_name(module, company, def->number);
    for (const FieldMap& fields : file->second) {
      ++expected;
      // Every so many records, often enough for a line that moves each second.
      if (progress_wanted() && expected % 512 == 1) {
        report_progress("writing " + file_name + ": record " + std::to_string(expected) + " of " +
                        std::to_string(file->second.size()));
      }
      // Fields that this record does not name must not keep the values of the record before it.
      storage::clear_record(2, handle);
      for (const auto& [number, value] : fields) {
        const FieldDef* field = type->field(number);
        if (!field || put_value(handle, *field, value) != 0) {
          failed = "file " + std::to_string(file->first) + " has no field " + std::to_string(number);
          // Leaves the field loop only; the tests of `failed` below then skip the add and end the
          // record loop.
          break;
        }
      }
      // record_op reports the number it gave through `record`. In a file with no records yet the
      // n-th add must give n, so any other number shows that the file was not empty.
      int32_t record = 0;
      if (failed.empty() && storage::record_op(2, record, handle, 'A') != 0)
        failed = "adding record " + std::to_string(expected) + " to file " + std::to_string(file->first) +
                 " failed: " + first_message;
      else if (failed.empty() && record != expected)
        failed = "file " + std::to_string(file->first) + " gave record " + std::to_string(record) + " for record " +
                 std::to_string(expected) + " of a fresh file";
      if (!failed.empty()) break;
    }
    // Also reached after a failed record, so files that were opened are closed before the failure
    // is returned.
    storage::close_files(list.data());
  }
  storage::set_message_sink(nullptr);
  return failed;
}

}  // namespace kit
