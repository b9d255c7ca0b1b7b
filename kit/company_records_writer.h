// Writes a company's data records into its laid-out files through the framework's
// record file manager: the files opened through the company's data dictionary, each
// record added with record_op, so that headers, free-record hints and every automatic
// index are kept as the programs keep them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/demo_company.h"
#include "kit/dictionary.h"
#include "storage/data_dictionary.h"

namespace kit {

// Writes records a file at a time: open a file (with its indexes alone, as a program
// has 15 handles), add its records in order, close it. Each step returns "" or what
// failed. `user` is the AUSER directory of the installation being built (its
// dictionary and path table name the files).
class CompanyRecordsWriter {
 public:
  CompanyRecordsWriter(const Dictionary& dictionary, const std::string& module, const std::string& company,
                       const std::filesystem::path& user);
  ~CompanyRecordsWriter();
  CompanyRecordsWriter(const CompanyRecordsWriter&) = delete;
  CompanyRecordsWriter& operator=(const CompanyRecordsWriter&) = delete;

  // `count` records will follow (for the progress line).
  std::string open(uint8_t file, int32_t count);
  std::string add(const FieldMap& fields);
  void close();

 private:
  const Dictionary& dictionary_;
  std::string module_, company_;
  const FileDef* def_ = nullptr;
  const RecordTypeDef* type_ = nullptr;
  std::vector<int16_t> handles_;
  std::vector<storage::FileListEntry> list_;
  int16_t handle_ = -1;
  int32_t count_ = 0;
  int32_t written_ = 0;
  std::string file_name_;
};

// Every record of `records`, file by file in file-number order. "" or what failed.
std::string write_company_records(const CompanyRecords& records, const Dictionary& dictionary,
                                  const std::string& module, const std::string& company,
                                  const std::filesystem::path& user);

}  // namespace kit
