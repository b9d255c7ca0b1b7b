// What the posting scenarios read back from an installation's posting files, through the
// framework's own record files as any other station would: an employee's headers with
// their totals and their pay and deduction lines in chain order, the records in use of
// a file, and the two changes a scenario makes by hand (closing and voiding a header);
// an employee's record held as a station holds it. Opening the files makes this process
// a station of console 0 with its undo journal; the journal is let go with the files,
// so a station of console 0 started afterwards owns its journal at once (held here, it
// waited for it at every start and then ran without one).
// Also the autopost run as a clerk types it on a station.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_service.h"
#include "files/open_file_table.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/data_dictionary.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"
#include "tests/e2e/dialogs_installation.h"
#include "tests/support/storage_fixture.h"

namespace e2e {

struct LineSeen {
  int16_t code = 0;
  int32_t date = 0;
  double hours = 0, rate = 0, units = 0, unit_rate = 0, amount1 = 0, amount2 = 0;
  char rule = ' ';
  std::string department;
  int union_number = 0;
  // Also read: the rest of what a line of the interactive posting carries.
  int kind = 0;
  double time_in = 0, time_out = 0;
  std::string compensation_code{}, work_order{}, job_code{}, employee_number{};
};

struct HeaderSeen {
  int32_t record = 0;
  int32_t date = 0;
  std::string source;
  int closed = 0;
  double weeks = 0, work_days = 0, regular = 0, overtime = 0, premium = 0, gross = 0, net = 0;
  double tips = 0;
  std::vector<LineSeen> pay, deductions;
};

class PostingFiles {
 public:
  explicit PostingFiles(const std::filesystem::path& installation) {
    const std::string user = (installation / "USER").string() + "/";
    ::setenv("AUSER", user.c_str(), 1);
    storage::set_messages_off(true);
    ok_ = storage::open_files("ZPAY", "01", list_) == 0;
  }
  ~PostingFiles() {
    storage::close_files(list_);
    storage::close_station_journal();
    test_support::reset_storage_state();
    storage::set_messages_off(false);
  }
  bool ok() const { return ok_; }
  // A chain longer than this is a loop (no posting of the demo's files is near it).
  static constexpr size_t kMostLines = 100000;

  int32_t employee(const std::string& number) {
    uint8_t key[storage::kMaxKeyLength] = {};
    std::memcpy(key, number.data(), number.size());
    const int32_t record = storage::index_find(key, static_cast<int16_t>(number.size()), 0, index_);
    return record > 0 ? record : 0;
  }
  std::vector<HeaderSeen> headers(const std::string& number) {
    std::vector<HeaderSeen> out;
    const int32_t e = employee(number);
    if (e == 0 || !get(employees_, e)) return out;
    using namespace payroll;
    for (int32_t h = whole_field(employees_, employee_field::kFirstHeader); h != 0 && out.size() < kMostLines;
         h = whole_field(headers_, header_field::kNext)) {
      if (!get(headers_, h)) break;
      HeaderSeen seen;
      seen.record = h;
      seen.date = whole_field(headers_, header_field::kPostingDate);
      seen.source = text_field(headers_, header_field::kSource);
      seen.closed = whole_field(headers_, header_field::kClosed);
      seen.weeks = real_field(headers_, header_field::kWeeks);
      seen.work_days = real_field(headers_, header_field::kWorkDays);
      seen.regular = real_field(headers_, header_field::kRegularHours);
      seen.overtime = real_field(headers_, header_field::kOvertimeHours);
      seen.premium = real_field(headers_, header_field::kPremiumHours);
      seen.gross = real_field(headers_, header_field::kGross);
      seen.net = real_field(headers_, header_field::kNet);
      seen.tips = real_field(headers_, header_field::kTips);
      seen.pay = lines(whole_field(headers_, header_field::kFirstPayLine));
      seen.deductions = lines(whole_field(headers_, header_field::kFirstDeductionLine));
      out.push_back(seen);
      get(headers_, h);
    }
    return out;
  }
  // The headers of an employee for one posting date.
  std::vector<HeaderSeen> headers_of_date(const std::string& number, int32_t date) {
    std::vector<HeaderSeen> out;
    for (const HeaderSeen& h : headers(number))
      if (h.date == date) out.push_back(h);
    return out;
  }
  // The employee numbers and statuses of every employee, in record order.
  std::vector<std::pair<std::string, std::string>> employees() {
    std::vector<std::pair<std::string, std::string>> out;
    files::FileHeader header;
    if (storage::header_read(header, employees_) != 0) return out;
    for (int32_t r = 1; r <= header.highest; ++r) {
      if (storage::record_in_use(r, employees_) != storage::kRecordInUse || !get(employees_, r)) continue;
      out.push_back({payroll::text_field(employees_, payroll::employee_field::kNumber),
                     payroll::text_field(employees_, payroll::employee_field::kStatus)});
    }
    return out;
  }
  int32_t in_use(int file) {
    files::FileHeader header;
    const int16_t handle = file == 13 ? headers_ : lines_;
    return storage::header_read(header, handle) == 0 ? header.in_use : -1;
  }
  // The employee number a record of file 1, 13 or 14 carries (field 16 of each).
  std::string number_of(int file, int32_t record) {
    const int16_t handle = file == 1 ? employees_ : file == 13 ? headers_ : lines_;
    if (!get(handle, record)) return "";
    return payroll::text_field(handle, payroll::employee_field::kNumber);
  }
  void close_header(int32_t header) {
    ASSERT_TRUE(get(headers_, header));
    payroll::put_whole(headers_, payroll::header_field::kClosed, 1);
    put(headers_, header);
  }
  void void_header(int32_t header) {
    ASSERT_TRUE(get(headers_, header));
    payroll::put_text(headers_, payroll::header_field::kSource, payroll::kVoidedSource);
    put(headers_, header);
  }
  // A field of the payroll control record (record 0 of file 01), as its maintenance
  // program would set it.
  void set_control_field(int16_t field, double value) {
    int32_t record = 0;
    ASSERT_EQ(storage::record_op(payroll::kControl, record, employees_, 'G'), 0);
    ASSERT_EQ(payroll::put_real(employees_, field, value, payroll::kControl), 0);
    ASSERT_EQ(storage::record_op(payroll::kControl, record, employees_, 'P'), 0);
  }
  int16_t employees_handle() const { return employees_; }
  // The record length (an index file's node size) of file `file_number` of the company,
  // 0 when it cannot be opened.
  uint16_t record_length_of(int16_t file_number) {
    int16_t handle = -1;
    storage::FileListEntry list[] = {{file_number, 0, 0, &handle}, {0, 0, 0, nullptr}};
    if (storage::open_files("ZPAY", "01", list) != 0) return 0;
    const files::OpenFileSlot* slot = files::open_file_slot(handle);
    const uint16_t length = slot != nullptr ? slot->record_length : 0;
    storage::close_files(list);
    return length;
  }
  int16_t headers_handle() const { return headers_; }
  // A one-character field of a pay code (file 05), as the pay code maintenance would
  // set it.
  void set_pay_code_char(int16_t pay_code, int16_t field, char value) {
    ASSERT_TRUE(get(pay_codes_, pay_code));
    ASSERT_EQ(payroll::put_char(pay_codes_, field, value), 0);
    put(pay_codes_, pay_code);
  }
  // A real field of a pay code (a rate, units), the same way.
  void set_pay_code_real(int16_t pay_code, int16_t field, double value) {
    ASSERT_TRUE(get(pay_codes_, pay_code));
    ASSERT_EQ(payroll::put_real(pay_codes_, field, value), 0);
    put(pay_codes_, pay_code);
  }

 private:
  bool get(int16_t handle, int32_t record) {
    int32_t number = record;
    return storage::record_op(payroll::kData, number, handle, 'G') == 0;
  }
  void put(int16_t handle, int32_t record) {
    int32_t number = record;
    ASSERT_EQ(storage::record_op(payroll::kData, number, handle, 'P'), 0);
  }
  std::vector<LineSeen> lines(int32_t first) {
    using namespace payroll;
    std::vector<LineSeen> out;
    for (int32_t l = first; l != 0 && out.size() < kMostLines; l = whole_field(lines_, line_field::kNext)) {
      if (!get(lines_, l)) break;
      out.push_back({static_cast<int16_t>(whole_field(lines_, line_field::kCode)),
                     whole_field(lines_, line_field::kWorkDate), real_field(lines_, line_field::kHours),
                     real_field(lines_, line_field::kRate), real_field(lines_, line_field::kUnits),
                     real_field(lines_, line_field::kUnitRate), real_field(lines_, line_field::kAmount1),
                     real_field(lines_, line_field::kAmount2), char_field(lines_, line_field::kAmountRule),
                     trimmed_text_field(lines_, line_field::kDepartment),
                     whole_field(lines_, line_field::kUnion)});
      LineSeen& seen = out.back();
      seen.kind = whole_field(lines_, line_field::kKind);
      seen.time_in = real_field(lines_, line_field::kTimeIn);
      seen.time_out = real_field(lines_, line_field::kTimeOut);
      seen.compensation_code = trimmed_text_field(lines_, line_field::kCompensationCode);
      seen.work_order = trimmed_text_field(lines_, line_field::kWorkOrder);
      seen.job_code = trimmed_text_field(lines_, line_field::kJobCode);
      seen.employee_number = trimmed_text_field(lines_, line_field::kEmployeeNumber);
    }
    return out;
  }

  int16_t employees_ = -1, index_ = -1, pay_codes_ = -1, headers_ = -1, lines_ = -1;
  storage::FileListEntry list_[6] = {{payroll::file_number::kEmployees, 0, 0, &employees_},
                                     {payroll::file_number::kEmployeeNumberIndex, 0, 0, &index_},
                                     {payroll::file_number::kPayCodes, 0, 0, &pay_codes_},
                                     {payroll::file_number::kHeaders, 0, 0, &headers_},
                                     {payroll::file_number::kLines, 0, 0, &lines_},
                                     {0, 0, 0, nullptr}};
  bool ok_ = false;
};

// Where a record of a file of the company stands: the file's path, the record number
// (0 is a record file's header, an index file's node 0) and its length (an index's
// node size); an empty path when it cannot be found. Found through a PostingFiles,
// whose end ends every handle of the storage layer in this process, and with them the
// locks a HeldRecord holds: places are found before anything is held.
struct RecordPlace {
  std::string path;
  int32_t record = 0;
  uint16_t length = 0;
};
inline RecordPlace record_place(const std::filesystem::path& installation, int16_t file_number,
                                int32_t record) {
  uint16_t length = 0;
  {
    PostingFiles files(installation);
    if (!files.ok()) return {};
    length = files.record_length_of(file_number);
  }
  if (record < 0 || length == 0) return {};
  return {(installation / "DATA" /
           ("ZPAY01" + std::string(file_number < 10 ? "0" : "") + std::to_string(file_number) + ".DAT"))
              .string(),
          record, length};
}
// Employee `number`'s record.
inline RecordPlace employee_place(const std::filesystem::path& installation, const std::string& number) {
  int32_t record = 0;
  {
    PostingFiles files(installation);
    if (!files.ok()) return {};
    record = files.employee(number);
  }
  return record > 0 ? record_place(installation, payroll::file_number::kEmployees, record) : RecordPlace{};
}

// A record held by this process, as a station posting the employee holds it (and the
// header it extends), for as long as the object lives. held() is false when it could
// not be.
class HeldRecord {
 public:
  explicit HeldRecord(const RecordPlace& place) {
    std::string name = place.path;
    if (name.empty() || files::fs_open(name.data(), 0, &handle_) != 0) return;
    held_ = files::fs_lock(place.record, place.length, handle_) == 0;
  }
  HeldRecord(const std::filesystem::path& installation, const std::string& number)
      : HeldRecord(employee_place(installation, number)) {}
  HeldRecord(const std::filesystem::path& installation, int16_t file_number, int32_t record)
      : HeldRecord(record_place(installation, file_number, record)) {}
  ~HeldRecord() { release(); }
  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;
  bool held() const { return held_; }
  void release() {
    if (handle_ >= 0) files::fs_close(handle_);
    handle_ = -1;
  }

 private:
  int16_t handle_ = -1;
  bool held_ = false;
};

// Whether another station holds a record: a read of it is refused. The file is read
// through a handle of its own; no lock is taken.
class RecordWatch {
 public:
  explicit RecordWatch(const RecordPlace& place) : place_(place) {
    std::string name = place.path;
    if (name.empty() || files::fs_open(name.data(), 0, &handle_) != 0) handle_ = -1;
  }
  ~RecordWatch() {
    if (handle_ >= 0) files::fs_close(handle_);
  }
  RecordWatch(const RecordWatch&) = delete;
  RecordWatch& operator=(const RecordWatch&) = delete;
  bool held_elsewhere() const {
    std::vector<uint8_t> bytes(place_.length);
    return handle_ >= 0 &&
           files::fs_read(bytes.data(), place_.record, place_.length, handle_) == storage::kLocked;
  }

 private:
  RecordPlace place_;
  int16_t handle_ = -1;
};

// The menu prompt of Autopost Payroll and the end of its run.
inline constexpr const char* kAutopostPrompt = "Select- Quit,Autopost:";
inline constexpr const char* kRunEndPrompt = "Please Enter RTN To Continue:";
inline constexpr Position kFromEmployeeOfAutopost{4, 32};

// What a clerk types on the selection screen: the employee range ("" keeps what the
// screen shows), whether to post each pay type and with daily lines, the posting date
// and what to post.
struct AutopostChoice {
  std::string from, to;
  std::string post = "YYYY";
  std::string daily = "YYNN";
  std::string date = "12.18.26";
  char what = 'B';
};

// From the program's menu: the selection typed and confirmed. True once the
// confirmation was answered; the run then goes on by itself.
inline bool start_autopost(Terminal& station, const AutopostChoice& choice) {
  if (!wait_for_text_at(station, 22, 0, kAutopostPrompt)) return false;
  station.type("A\r");
  if (!wait_for_cursor(station, kFromEmployeeOfAutopost)) return false;
  station.type(choice.from + "\r" + choice.to + "\r");
  for (int field = 0; field < 9; ++field) station.key(Key::Enter);
  for (size_t k = 0; k < 4; ++k) {
    station.type(std::string(1, choice.post[k]) + "\r");
    if (choice.post[k] == 'Y') station.type(std::string(1, choice.daily[k]) + "\r");
  }
  station.type(choice.date + "\r" + choice.what + "\r");
  if (choice.what != 'P') station.type("\r\r");
  if (!wait_for_text_at(station, 22, 60, "ARE YOU SURE")) return false;
  station.type("Y\r");
  return true;
}

// The whole run: started, ended, and the continue prompt answered.
inline bool run_autopost(Terminal& station, const AutopostChoice& choice) {
  if (!start_autopost(station, choice)) return false;
  if (!wait_for_text_at(station, 22, 0, kRunEndPrompt, milliseconds(60000))) return false;
  station.key(Key::Enter);
  return wait_for_text_at(station, 22, 0, kAutopostPrompt);
}

}  // namespace e2e
