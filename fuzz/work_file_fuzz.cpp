// Fuzz target: the station work file of the audits, as ZPAY10 and ZPAY11 find it when
// they start: the header that says whose file it is and how it prints, the keys the sort
// left, and the posting lines, employees and union entries the keys point to, printed
// to a report file. The installation is the kit's demo company with two pay periods
// posted automatically, so that the keys name real lines.
//
// The input's first byte chooses the program and the kind of file (cost-center audit
// with the work-order summary, workers' compensation audit, union listing); the rest
// are patches of a sound work file of that kind, or the whole file (see
// storage_fuzz::file_from_input). Any bytes give a report, a message or a deleted work
// file, never a read or write outside a buffer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audit/audit_files.h"
#include "audit/audit_programs.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/work_file.h"
#include "audit/work_file_layout.h"
#include "installation_fuzz_support.h"
#include "posting/zpay13/autopost_run.h"
#include "payroll/payroll_fields.h"
#include "report/output_device.h"
#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "values/calendar.h"

namespace {

using installation_fuzz::Installation;

enum Kind { kCostCenter, kCompensation, kUnionListing, kKinds };

// Posts the demo company's employees for two posting dates, as ZPAY13 does.
void post_demo_company() {
  namespace fn = payroll::file_number;
  installation_fuzz::start_program(13, "Autopost");
  int16_t handles[7] = {-1, -1, -1, -1, -1, -1, -1};
  storage::FileListEntry list[] = {
      {fn::kEmployees, 0, 0, &handles[0]},        {fn::kEmployeeNumberIndex, 0, 0, &handles[1]},
      {fn::kPayCodes, 1, 0, &handles[2]},         {fn::kDeductions, 1, 0, &handles[3]},
      {fn::kHeaders, 0, 0, &handles[4]},          {fn::kLines, 0, 0, &handles[5]},
      {fn::kDeductionEntries, 1, 0, &handles[6]}, {0, 0, 0, nullptr}};
  posting::AutopostFiles files;
  posting::PayrollControl control;
  const bool ready = installation_fuzz::attempt([&] {
    if (storage::open_files("ZPAY", "01", list) != 0) return;
    files.chains.employees = handles[0];
    files.employee_index = handles[1];
    files.pay_codes = handles[2];
    files.deductions = handles[3];
    files.chains.headers = handles[4];
    files.chains.lines = handles[5];
    files.entries = handles[6];
    if (posting::read_payroll_control(files.chains.employees, posting::PostingProgram::automatic, control) !=
            0 ||
        payroll::load_chain_limits(files.chains) != 0) {
      files.chains.lines = -1;
    }
  });
  if (!ready || files.chains.lines < 0) {
    std::fprintf(stderr, "the demo company could not be opened for posting\n");
    std::abort();
  }
  for (const char* date : {"12.04.26", "12.18.26"}) {
    posting::AutopostSelection selection;
    selection.posting_date = values::date_to_days(date);
    posting::RunObserver observer;
    posting::AutopostRun(files, control, selection, selection.posting_date).run(observer);
  }
  std::fprintf(stderr, "work file fuzzing on %d posting lines\n",
               static_cast<int>(audit::highest_record(files.chains.lines)));
  shell::reset_program_state();
}

// Sound work files of each kind: record 0 the header with the count and the kit's
// report format 1, records 1 .. n
// keys that name lines 1 .. n of file 14 (union entries 1 .. n of file 09) in
// ascending order; every record is as long as a key.
std::string sound_work_file(Kind kind) {
  constexpr int32_t kKeys = 24;
  std::string file;
  auto append = [&file](const uint8_t* bytes, size_t size) {
    file.append(reinterpret_cast<const char*>(bytes), size);
  };
  if (kind == kCostCenter) {
    audit::CostCenterHeader header;
    header.key_count = kKeys;
    header.report_format = 1;
    header.audit_kind = audit::kWorkOrderAudit;
    header.summary = 'Y';
    uint8_t bytes[audit::cost_center_header::kSize];
    audit::encode_cost_center_header(header, bytes);
    append(bytes, sizeof bytes);
    file.resize(audit::cost_center_key::kSize, '\0');  // record 0 is as long as a key
    for (int32_t record = 1; record <= kKeys; ++record) {
      uint8_t key[audit::cost_center_key::kSize] = {};
      std::memcpy(key + audit::cost_center_key::kCode, "MACH", 4);
      runtime::put_be32(key + audit::cost_center_key::kDetailRecord, record);
      append(key, sizeof key);
    }
    return file;
  }
  audit::CompensationHeader header;
  header.key_count = kKeys;
  header.report_format = 1;
  uint8_t bytes[audit::compensation_header::kSize];
  audit::encode_compensation_header(header, bytes);
  audit::set_compensation_work_kind(
      bytes, kind == kCompensation ? audit::kCompensationAuditRecords : audit::kUnionListingRecords);
  append(bytes, sizeof bytes);
  file.resize(kind == kCompensation ? audit::compensation_key::kSize : audit::union_record::kSize, '\0');
  for (int32_t record = 1; record <= kKeys; ++record) {
    if (kind == kCompensation) {
      uint8_t key[audit::compensation_key::kSize] = {};
      std::memcpy(key + audit::compensation_key::kCostCode, "3632", 4);
      runtime::put_be32(key + audit::compensation_key::kDetailRecord, record);
      append(key, sizeof key);
    } else {
      uint8_t entry[audit::union_record::kSize] = {};
      entry[audit::union_record::kUnionCode] = 'U';
      entry[audit::union_record::kUnionNumber] = static_cast<uint8_t>(record);
      runtime::put_be32(entry + audit::union_record::kEntryRecord, record);
      append(entry, sizeof entry);
    }
  }
  return file;
}

struct Setup {
  std::string valid[kKinds];
  std::string report_file;
  std::string typed;  // the device dialog's answers: a report file
};

Setup& setup() {
  static Setup* made = [] {
    installation_fuzz::installation("demo", " --employees 8");
    post_demo_company();
    auto* setup = new Setup;
    for (int kind = 0; kind < kKinds; ++kind) setup->valid[kind] = sound_work_file(static_cast<Kind>(kind));
    setup->report_file = installation_fuzz::installation().root + "AUDIT.TXT";
    setup->typed = "F\r" + setup->report_file + "\r";
    return setup;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Setup& made = setup();
  Installation& install = installation_fuzz::installation();
  const auto kind = static_cast<Kind>(data[0] % kKinds);
  const std::string bytes = storage_fuzz::file_from_input(made.valid[kind], data + 1, size - 1);
  std::remove(made.report_file.c_str());

  installation_fuzz::start_program(kind == kCostCenter ? 10 : 11);
  char name[audit::kWorkFileNameSize] = "";
  if (audit::work_file_name(name) != 0) std::abort();
  installation_fuzz::write_whole(name, bytes);
  const auto* typed = reinterpret_cast<const uint8_t*>(made.typed.data());
  install.console.restart(typed, made.typed.size());
  installation_fuzz::attempt([kind] { kind == kCostCenter ? audit::zpay10_entry() : audit::zpay11_entry(); });
  shell::reset_program_state();
  std::remove(name);
  return 0;
}
