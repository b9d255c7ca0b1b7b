// The audit programs as an operator runs them on the demo company: an autopost run
// for 12.18.26, a few lines entered by hand (written through the posting files' chain
// code), then every audit and listing of ZPAY10 and ZPAY11 printed to a report file
// through its dialog, the sort and the device choice. Each report's totals are checked
// against totals this test works out from the posting records themselves, read
// straight from the data files with the kit's dictionary (not through the audits).
// Also the ways back (tab at the first position of a field): from the first step, and
// from the device after the sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "kit/kit_sources.h"
#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

constexpr int kConsole = 0;

// ---- The payroll files, read from their bytes with the kit's dictionary.

double round_to(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

class PayrollFiles {
 public:
  explicit PayrollFiles(const std::filesystem::path& root) : root_(root) {
    std::string error;
    std::optional<kit::KitSources> kit = kit::compile_sources(std::string(ZPAY_SOURCE_DIR) + "/kit/src", error);
    EXPECT_TRUE(kit) << error;
    if (kit) dictionary_ = kit->dictionary;
  }

  struct Record {
    const kit::FileDef* file = nullptr;
    std::string bytes;
    int32_t number = 0;
    double number_of(uint16_t field) const {
      const kit::FieldDef* f = file->field(2, field);
      if (f == nullptr) return 0.0;
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + f->offset;
      switch (f->type) {
        case 'D': {
          double value = 0.0;
          std::memcpy(&value, p, sizeof value);
          return value;
        }
        case 'F': return static_cast<int32_t>(be(p, 4)) / 10000.0;
        case 'I': return static_cast<int16_t>(be(p, 2));
        case 'L':
        case 'J': return static_cast<int32_t>(be(p, 4));
        case 'Y': return p[0];
        default: return 0.0;
      }
    }
    std::string text_of(uint16_t field) const {
      const kit::FieldDef* f = file->field(2, field);
      if (f == nullptr) return "";
      std::string text = bytes.substr(f->offset, f->length);
      return text.erase(text.find_last_not_of(' ') + 1);
    }
    static uint32_t be(const uint8_t* p, int size) {
      uint32_t value = 0;
      for (int i = 0; i < size; ++i) value = value << 8 | p[i];
      return value;
    }
  };

  // The records in use of a file, by record number.
  std::map<int32_t, Record> records(uint8_t file_number) const {
    std::map<int32_t, Record> result;
    const kit::FileDef* file = dictionary_.file(file_number);
    if (file == nullptr) return result;
    char name[16];
    std::snprintf(name, sizeof name, "ZPAY01%02d.DAT", file_number);
    std::ifstream in(root_ / "DATA" / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t r = 1; (r + 1) * file->record_length <= bytes.size(); ++r) {
      std::string record = bytes.substr(r * file->record_length, file->record_length);
      if (record.substr(0, 6) == std::string(6, '\xFF')) continue;
      result[static_cast<int32_t>(r)] = Record{file, record, static_cast<int32_t>(r)};
    }
    return result;
  }

 private:
  std::filesystem::path root_;
  kit::Dictionary dictionary_;
};

// What an audit adds up: hours, line amounts (base and units), amounts 1 and 2.
struct Expected {
  double hours = 0, line_amount = 0, base = 0, unit_amount = 0, units = 0, amount1 = 0, amount2 = 0;
  void pay(double h, double base_amount, double unit, double u, double line) {
    hours = round_to(hours + h, 4);
    line_amount = round_to(line_amount + line, 2);
    base = round_to(base + base_amount, 2);
    unit_amount = round_to(unit_amount + unit, 2);
    units = round_to(units + u, 3);
  }
  void deduction(double a1, double a2) {
    amount1 = round_to(amount1 + a1, 2);
    amount2 = round_to(amount2 + a2, 2);
  }
};

enum class Audit { kCostCenter, kWorkOrder, kCompensation };

// The report totals of an audit over every posting line, by the rules of the audit:
// the lines it selects with the default choices (the work order audit with every line
// code), a voided posting's lines left out (a work order audit keeps those of line code
// 8), amounts from hours, rates and units.
Expected expected_audit(const PayrollFiles& files, Audit audit) {
  const auto headers = files.records(13);
  Expected totals;
  for (const auto& [number, line] : files.records(14)) {
    const int32_t header_record = static_cast<int32_t>(line.number_of(5));
    const auto header = headers.find(header_record);
    const bool voided = header != headers.end() && header->second.text_of(262) == "*VOIDED*";
    if (line.text_of(16).empty()) continue;
    if (audit == Audit::kCompensation) {
      if (line.text_of(49).empty()) continue;
    } else {
      if (header_record == 0 || line.text_of(audit == Audit::kWorkOrder ? 281 : 48).empty()) continue;
    }
    const bool counted = !voided || (audit == Audit::kWorkOrder && line.number_of(278) == 8);
    if (!counted) continue;
    if (line.number_of(279) != 0) {
      totals.deduction(line.number_of(291), line.number_of(292));
      continue;
    }
    const double hours = line.number_of(285), rate = line.number_of(286);
    const double base = line.text_of(287) == "Y" ? hours * rate : rate;
    double unit = line.number_of(288) * line.number_of(289);
    double amount = base + unit;
    if (audit == Audit::kCompensation) {
      unit = round_to(unit, 2);
      amount = round_to(unit + base, 2);
    }
    totals.pay(hours, base, unit, line.number_of(288), amount);
  }
  return totals;
}

std::string fixed(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
  return std::string(text) + (value < 0 ? "-" : "");
}

// ---- Running the programs.

std::vector<std::string> report_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// The words of the line `offset` lines after the last line that begins with `title`.
std::vector<std::string> words_after(const std::vector<std::string>& lines, const std::string& title, size_t offset) {
  for (size_t i = lines.size(); i-- > 0;) {
    if (lines[i].rfind(title, 0) == 0) return i + offset < lines.size() ? words_of(lines[i + offset]) : std::vector<std::string>{};
  }
  return {"(no " + title + ")"};
}

class AuditScenario : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }

  // Keys at a prompt of row 22, after waiting for it.
  bool answer(Terminal& station, const std::string& prompt, const std::string& keys) {
    if (!station.wait_for([&] { return station.row(22).find(prompt) != std::string::npos; })) return false;
    station.type(keys);
    return true;
  }
  // The device asked after the sort (or the listing's dialog): a report file in the
  // installation's folder; then the program's menu comes back.
  void print_to_file(Terminal& station, const std::string& file, const std::string& menu) {
    ASSERT_TRUE(answer(station, "Select- Screen,Printer", "F\r")) << station.dump();
    ASSERT_TRUE(answer(station, "File Name", file + "\r")) << station.dump();
    ASSERT_TRUE(station.wait_for([&] { return station.row(22).find(menu) != std::string::npos; })) << station.dump();
    ASSERT_TRUE(std::filesystem::exists(install.root() / file)) << file;
  }
  void autopost() {
    Terminal station(install.station(kConsole, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(answer(station, "Select- Quit,Autopost:", "A\r")) << station.dump();
    ASSERT_TRUE(wait_for_cursor(station, {4, 32})) << station.dump();
    station.type("\r\r");
    for (int field = 0; field < 9; ++field) station.key(Key::Enter);
    for (int pay_type = 0; pay_type < 4; ++pay_type) station.type("Y\rN\r");
    station.type("12.18.26\rB\r\r\r");
    ASSERT_TRUE(wait_for_text_at(station, 22, 60, "ARE YOU SURE")) << station.dump();
    station.type("Y\r");
    ASSERT_TRUE(station.wait_for_text("Please Enter RTN To Continue:", std::chrono::seconds(60))) << station.dump();
    station.type("\r");
    ASSERT_TRUE(answer(station, "Select- Quit,Autopost:", "")) << station.dump();
  }
  void enter_by_hand() {
    CommandResult added = run_command(install.station(kConsole, test_program_path("audit_postings"), ""));
    ASSERT_EQ(added.status, ExitStatus::exited(0)) << added.out << added.err;
  }

  static std::string enters(int count) { return std::string(static_cast<size_t>(count), '\r'); }

  DialogsInstallation install{{kConsole}};
};

constexpr const char* kZpay10Menu = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
constexpr const char* kZpay11Menu = "Select- Quit,W.C. Audit,Report:";

TEST_F(AuditScenario, EveryReportOfTheDemoCompanyAgreesWithItsPostingRecords) {
  autopost();
  enter_by_hand();
  PayrollFiles files(install.root());
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
    // The cost-center audit with every default: format, cost centers, codes,
    // employees, posting dates, detail; then yes.
    ASSERT_TRUE(answer(station, kZpay10Menu, "C\r")) << station.dump();
    station.type(enters(1 + 2 + 4 + 2 + 2 + 1));
    ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
    print_to_file(station, "COSTCTR.TXT", kZpay10Menu);
    // The work order audit with every line code and the job code summary.
    station.type("W\r");
    station.type(enters(1 + 2 + 4 + 2 + 2 + 1) + "Y\rY\rY\r");
    ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
    print_to_file(station, "WORKORD.TXT", kZpay10Menu);
    // The cost-center listing.
    station.type("R\r");
    station.type(enters(1 + 2 + 4 + 1));
    print_to_file(station, "LISTING.TXT", kZpay10Menu);
  }
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1102.OVR"));
    ASSERT_TRUE(answer(station, kZpay11Menu, "W\r")) << station.dump();
    station.type(enters(1 + 2 + 4));
    print_to_file(station, "WCAUDIT.TXT", kZpay11Menu);
    ASSERT_TRUE(answer(station, kZpay11Menu, "R\r")) << station.dump();
    ASSERT_TRUE(answer(station, "Select- Quit,Workers' Comp,Union:", "W\r")) << station.dump();
    station.type(enters(1 + 2));
    print_to_file(station, "CODES.TXT", kZpay11Menu);
    ASSERT_TRUE(answer(station, kZpay11Menu, "R\r")) << station.dump();
    ASSERT_TRUE(answer(station, "Select- Quit,Workers' Comp,Union:", "U\r")) << station.dump();
    station.type(enters(1 + 6) + "N\r");  // sorted by union code
    print_to_file(station, "UNIONS.TXT", kZpay11Menu);
  }

  const Expected cost_center = expected_audit(files, Audit::kCostCenter);
  std::vector<std::string> lines = report_lines(install.root() / "COSTCTR.TXT");
  EXPECT_EQ(words_after(lines, "Report Totals", 1), (std::vector<std::string>{
                "Hours", fixed(cost_center.hours, 4), "Units", fixed(cost_center.units, 3), "Pay", "Amount",
                fixed(cost_center.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 2), (std::vector<std::string>{
                "Base", "Amount", fixed(cost_center.base, 2), "Unit", "Amount", fixed(cost_center.unit_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 3), (std::vector<std::string>{
                "Amount", "1", fixed(cost_center.amount1, 2), "Amount", "2", fixed(cost_center.amount2, 2)}));
  EXPECT_GT(cost_center.line_amount, 1000.0) << "the autopost run posted the demo's payroll";

  const Expected work_order = expected_audit(files, Audit::kWorkOrder);
  lines = report_lines(install.root() / "WORKORD.TXT");
  EXPECT_EQ(words_after(lines, "Report Totals", 1), (std::vector<std::string>{
                "Hours", fixed(work_order.hours, 4), "Units", fixed(work_order.units, 3), "Pay", "Amount",
                fixed(work_order.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 3), (std::vector<std::string>{
                "Amount", "1", fixed(work_order.amount1, 2), "Amount", "2", fixed(work_order.amount2, 2)}));
  // 6 - 2 hours at 18.00 on WO-1001, the voided posting's 4 hours at 20.00 of line
  // code 8 on WO-3005 (and whatever the demo's standing pay puts on work orders).
  EXPECT_EQ(work_order.line_amount >= 72.0 + 80.0, true);
  EXPECT_NE(words_after(lines, "Job Code Summary", 0).size(), 1u) << "the summary follows";

  const Expected compensation = expected_audit(files, Audit::kCompensation);
  lines = report_lines(install.root() / "WCAUDIT.TXT");
  EXPECT_EQ(words_after(lines, "Report Totals", 1), (std::vector<std::string>{
                "Hours", fixed(compensation.hours, 4), "Units", fixed(compensation.units, 3), "Pay", "Amount",
                fixed(compensation.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 2), (std::vector<std::string>{
                "Amount", "1", fixed(compensation.amount1, 2), "Amount", "2", fixed(compensation.amount2, 2)}));

  // The cost-center listing: the department chains of files 17 and 16.
  double pay_hours = 0, pay_amount = 0, deduction1 = 0, deduction2 = 0;
  const auto pay_totals = files.records(17), deduction_totals = files.records(16);
  for (const auto& [number, department] : files.records(11)) {
    if (department.text_of(260).empty()) continue;
    for (auto at = static_cast<int32_t>(department.number_of(10)); pay_totals.count(at) != 0;
         at = static_cast<int32_t>(pay_totals.at(at).number_of(6))) {
      pay_hours = round_to(pay_hours + pay_totals.at(at).number_of(310), 4);
      pay_amount = round_to(pay_amount + pay_totals.at(at).number_of(311), 2);
    }
    for (auto at = static_cast<int32_t>(department.number_of(8)); deduction_totals.count(at) != 0;
         at = static_cast<int32_t>(deduction_totals.at(at).number_of(6))) {
      deduction1 = round_to(deduction1 + deduction_totals.at(at).number_of(295), 2);
      deduction2 = round_to(deduction2 + deduction_totals.at(at).number_of(296), 2);
    }
  }
  lines = report_lines(install.root() / "LISTING.TXT");
  const std::vector<std::string> pay_words = words_after(lines, "  Report Pay Totals", 1);
  ASSERT_GE(pay_words.size(), 4u);
  EXPECT_EQ(pay_words[2], fixed(pay_hours, 4));
  EXPECT_EQ(pay_words[3], fixed(pay_amount, 2));
  EXPECT_EQ(words_after(lines, "  Report Deduction Totals", 1),
            (std::vector<std::string>{"This", "Period", fixed(deduction1, 2), fixed(deduction2, 2)}));

  // The code listing and the union listing: the first period's hours and gross.
  double code_hours = 0, code_gross = 0, union_hours = 0, union_gross = 0;
  for (const auto& [number, code] : files.records(9)) {
    const bool union_entry = code.text_of(241).rfind("~~~", 0) == 0;
    (union_entry ? union_hours : code_hours) += code.number_of(247);
    (union_entry ? union_gross : code_gross) += code.number_of(249);
  }
  lines = report_lines(install.root() / "CODES.TXT");
  std::vector<std::string> period = words_after(lines, "Report Totals", 1);
  ASSERT_GE(period.size(), 5u);
  EXPECT_EQ(period[2], fixed(round_to(code_hours, 4), 4));
  EXPECT_EQ(period[4], fixed(round_to(code_gross, 2), 2));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("~~~", 0) == 0; }), 0);
  lines = report_lines(install.root() / "UNIONS.TXT");
  period = words_after(lines, "Report Totals", 1);
  ASSERT_GE(period.size(), 5u);
  EXPECT_EQ(period[2], fixed(round_to(union_hours, 4), 4));
  EXPECT_EQ(period[4], fixed(round_to(union_gross, 2), 2));
}

TEST_F(AuditScenario, EscapeFromTheFirstStepAndFromTheDeviceGoBackToTheMenu) {
  autopost();
  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
  ASSERT_TRUE(answer(station, kZpay10Menu, "C\r")) << station.dump();
  ASSERT_TRUE(station.wait_for_text("Report Format:")) << station.dump();
  station.key(Key::Tab);  // at the first position of a field: back one step
  ASSERT_TRUE(answer(station, kZpay10Menu, "")) << station.dump();
  EXPECT_FALSE(station.find_text("Cost Centers")) << "the dialog's forms are cleared";

  station.type("C\r" + enters(1 + 2 + 4 + 2 + 2 + 1));
  ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
  ASSERT_TRUE(answer(station, "Select- Screen,Printer", "")) << station.dump();
  EXPECT_TRUE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT")) << "sorted, waiting for the device";
  station.key(Key::Tab);  // at the first position of a field: back one step
  ASSERT_TRUE(answer(station, kZpay10Menu, "")) << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT")) << "escape deletes the work file";
}

// ZPAY10 on a station whose printer LPT1 is a command that fails at once: the audit
// names the printer in its message and keeps its work file, which its next start
// prints to a report file.
TEST_F(AuditScenario, AFailingPrinterIsNamedAndTheReportIsKeptToBePrintedAgain) {
  autopost();
  ProcessSpec spec = install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR");
  spec.env.push_back({"LPT1", std::string("|false")});
  const std::filesystem::path work_file = install.root() / "WORK" / "ZPAY00WK.DAT";
  {
    Terminal station(spec);
    ASSERT_TRUE(answer(station, kZpay10Menu, "C\r")) << station.dump();
    station.type(enters(1 + 2 + 4 + 2 + 2 + 1));
    ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
    ASSERT_TRUE(answer(station, "Select- Screen,Printer", "P\r")) << station.dump();
    ASSERT_TRUE(answer(station, "Printer No.", "1\r")) << station.dump();
    EXPECT_TRUE(station.wait_for_text("The printer LPT1 did not take", std::chrono::seconds(20))) << station.dump();
    station.type("\r");
    ASSERT_TRUE(station.wait_for([&] { return station.row(22).find(kZpay10Menu) != std::string::npos; }))
        << station.dump();
    EXPECT_TRUE(std::filesystem::exists(work_file)) << "the work file is kept";
  }
  Terminal again(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
  print_to_file(again, "AGAIN.TXT", kZpay10Menu);
  EXPECT_FALSE(std::filesystem::exists(work_file)) << "printed, then deleted";
  std::ifstream printed(install.root() / "AGAIN.TXT");
  const std::string text((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Report Totals"), std::string::npos);
}

}  // namespace
}  // namespace e2e
