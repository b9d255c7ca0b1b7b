// Fuzz target: print layout files as the page writer reads them. A layout file made
// from the input (patches of a valid one, or the whole file) is loaded, its variables
// bound, and every section printed in every mode to a report file, with page ends and
// section sizes. Any bytes give a status, a message or blank output, never a read or
// write outside a buffer.
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/record_file_header.h"
#include "runtime/big_endian.h"
#include "platform/console_io.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "storage_fuzz_support.h"
#include "tests/support/temp_directory.h"

namespace {

using Record = std::array<uint8_t, report::layout_file::kRecordSize>;

Record record(uint8_t section, uint8_t line, uint8_t kind, uint8_t column) {
  Record r{};
  r[0] = 99;
  r[1] = 1;
  r[2] = section;
  r[3] = line;
  r[4] = kind;
  r[5] = column;
  return r;
}

// Report 1 of program 99: a normal section with a text, a fill and a field; a
// repeated section with its repeat record and a field.
std::string valid_layout() {
  namespace item = report::layout_item;
  std::vector<Record> records;
  Record header = record(0, 0, 0, 1);
  runtime::put_be16(header.data() + item::kRecordCount, 8);
  runtime::put_be16(header.data() + item::kVariableCount, 2);
  header[item::kPageLength] = 12;
  header[item::kLineWidth] = 60;
  header[item::kBottomReserve] = 2;
  records.push_back(header);
  Record normal = record(1, 0, 0, 1);
  normal[item::kSectionKind] = 'N';
  normal[item::kSectionLines] = 2;
  records.push_back(normal);
  Record text = record(1, 1, 1, 55);
  std::memcpy(text.data() + item::kText, "A caption of the page", 21);
  records.push_back(text);
  Record fill = record(1, 2, 2, 1);
  fill[item::kFillLastColumn] = 200;
  fill[item::kFillCharacter] = '=';
  records.push_back(fill);
  Record field = record(1, 2, 3, 20);
  runtime::put_be16(field.data() + item::kFieldNumber, 1);
  field[item::kVariableMark] = 'V';
  field[item::kPrintLength] = 12;
  field[item::kDataType] = 'D';
  field[item::kDecimals] = 2;
  field[item::kRounding] = 'N';
  field[item::kPrintStyle] = 'D';
  records.push_back(field);
  Record repeated = record(2, 0, 0, 1);
  repeated[item::kSectionKind] = 'R';
  repeated[item::kSectionLines] = 1;
  records.push_back(repeated);
  Record repeat = record(2, 0, 5, 1);
  repeat[item::kRepeatCount] = 3;
  repeat[item::kRepeatOffsets] = 0;
  repeat[item::kRepeatOffsets + 1] = 20;
  repeat[item::kRepeatOffsets + 2] = 40;
  records.push_back(repeat);
  Record label = field;
  label[2] = 2;
  label[3] = 1;
  label[5] = 2;
  label[item::kDataType] = 'T';
  records.push_back(label);

  std::string bytes(report::layout_file::kRecordSize * (records.size() + 1), '\0');
  files::FileHeader file_header;
  file_header.next_free = static_cast<int32_t>(records.size() + 1);
  file_header.in_use = file_header.capacity = file_header.highest = static_cast<int32_t>(records.size());
  files::encode_file_header(file_header, reinterpret_cast<uint8_t*>(bytes.data()));
  for (size_t i = 0; i < records.size(); ++i) {
    std::memcpy(bytes.data() + report::layout_file::kRecordSize * (i + 1), records[i].data(),
                records[i].size());
  }
  return bytes;
}

struct Setting {
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
  test_support::TempDirectory directory;
  std::string valid = valid_layout();
  Setting() {
    dos.fake.environment["AUSER"] = directory.path();
    dos.fake.environment["AFILES"] = directory.path();
    runtime::system_record().initialised = 1;
    runtime::set_program_context("ZPAY", "02.00", "Fuzz", 99);
    std::memcpy(runtime::program_context().company_code, "01", 3);
    storage::set_messages_off(true);
  }
};

Setting& setting() {
  static Setting* made = new Setting;
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setting& s = setting();
  {
    std::ofstream out(s.directory / "ZPAY00PL.DAT", std::ios::binary | std::ios::trunc);
    const std::string file = storage_fuzz::file_from_input(s.valid, data, size);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  std::ofstream(s.directory / "REPORT.TXT", std::ios::trunc).close();
  // What the fake console collected for the last input is not kept: it would grow
  // with every input until the fuzzer takes it for a leak of memory.
  s.console.fake.keys.clear();
  s.console.fake.keys_when_waited.clear();
  s.console.fake.output.clear();
  s.console.fake.output.shrink_to_fit();
  storage_fuzz::run_guarded([&] {
    report::close_report_outputs();
    report::report_choice() =
        report::ReportChoice{99, static_cast<uint8_t>(size > 1 ? data[size - 1] % 3 : 1)};
    report::open_print_layout();
    double amount = -1234.5;
    char label[16] = "label";
    for (uint8_t section = 0; section < 4; ++section) {
      report::bind_print_variable(section, 1, section == 2 ? static_cast<void*>(label) : &amount);
    }
    report::OutputDevice file{report::device::kFile};
    report::ReportRun run;
    const std::string name = s.directory / "REPORT.TXT";
    std::snprintf(file.report_file_name, sizeof file.report_file_name, "%s", name.c_str());
    report::begin_report_output(run, file);
    for (const char mode :
         {report::kModeNormal, report::kModeAlignment, report::kModeBlank, report::kModeBlankLine}) {
      for (int16_t section = 0; section < 4; ++section) {
        for (int16_t repetition = 0; repetition < 4; ++repetition)
          report::print_section(run, section, 1, mode);
        int16_t available = 0, current = 0, lines = 0, repeats = 0;
        report::section_page_info(run, section, &available, &current, &lines, &repeats);
      }
      report::end_page(run);
    }
    report::end_report(run);
    report::release_output_device(run);
    report::release_print_layout();
  });
  return 0;
}
