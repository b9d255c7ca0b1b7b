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

#include "kit/csv_table.h"
#include "tests/e2e/audit_expected.h"
#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

constexpr int kConsole = 0;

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
    ASSERT_TRUE(station.wait_for([&] { return station.row(22).find(menu) != std::string::npos; }))
        << station.dump();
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
    ASSERT_TRUE(station.wait_for_text("Please Enter RTN To Continue:", std::chrono::seconds(60)))
        << station.dump();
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
  EXPECT_EQ(
      words_after(lines, "Report Totals", 1),
      (std::vector<std::string>{"Hours", fixed(cost_center.hours, 4), "Units", fixed(cost_center.units, 3),
                                "Pay", "Amount", fixed(cost_center.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 2),
            (std::vector<std::string>{"Base", "Amount", fixed(cost_center.base, 2), "Unit", "Amount",
                                      fixed(cost_center.unit_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 3),
            (std::vector<std::string>{"Amount", "1", fixed(cost_center.amount1, 2), "Amount", "2",
                                      fixed(cost_center.amount2, 2)}));
  EXPECT_GT(cost_center.line_amount, 1000.0) << "the autopost run posted the demo's payroll";

  const Expected work_order = expected_audit(files, Audit::kWorkOrder);
  lines = report_lines(install.root() / "WORKORD.TXT");
  EXPECT_EQ(
      words_after(lines, "Report Totals", 1),
      (std::vector<std::string>{"Hours", fixed(work_order.hours, 4), "Units", fixed(work_order.units, 3),
                                "Pay", "Amount", fixed(work_order.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 3),
            (std::vector<std::string>{"Amount", "1", fixed(work_order.amount1, 2), "Amount", "2",
                                      fixed(work_order.amount2, 2)}));
  // 6 - 2 hours at 18.00 on WO-1001, the voided posting's 4 hours at 20.00 of line
  // code 8 on WO-3005 (and whatever the demo's standing pay puts on work orders).
  EXPECT_EQ(work_order.line_amount >= 72.0 + 80.0, true);
  EXPECT_NE(words_after(lines, "Job Code Summary", 0).size(), 1u) << "the summary follows";

  const Expected compensation = expected_audit(files, Audit::kCompensation);
  lines = report_lines(install.root() / "WCAUDIT.TXT");
  EXPECT_EQ(
      words_after(lines, "Report Totals", 1),
      (std::vector<std::string>{"Hours", fixed(compensation.hours, 4), "Units", fixed(compensation.units, 3),
                                "Pay", "Amount", fixed(compensation.line_amount, 2)}));
  EXPECT_EQ(words_after(lines, "Report Totals", 2),
            (std::vector<std::string>{"Amount", "1", fixed(compensation.amount1, 2), "Amount", "2",
                                      fixed(compensation.amount2, 2)}));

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
  ASSERT_GE(pay_words.size(), 3u);
  EXPECT_EQ(pay_words[1], fixed(pay_hours, 4));
  EXPECT_EQ(pay_words[2], fixed(pay_amount, 2));
  EXPECT_EQ(words_after(lines, "  Report Deduction Totals", 1),
            (std::vector<std::string>{"Period", fixed(deduction1, 2), fixed(deduction2, 2)}));

  // The code listing and the union listing: the first period's hours and gross (one
  // column per period, one row per figure).
  double code_hours = 0, code_gross = 0, union_hours = 0, union_gross = 0;
  for (const auto& [number, code] : files.records(9)) {
    const bool union_entry = code.text_of(241).rfind("~~~", 0) == 0;
    (union_entry ? union_hours : code_hours) += code.number_of(247);
    (union_entry ? union_gross : code_gross) += code.number_of(249);
  }
  lines = report_lines(install.root() / "CODES.TXT");
  EXPECT_EQ(words_after(lines, "Report Totals", 1).at(1), fixed(round_to(code_hours, 4), 4));
  EXPECT_EQ(words_after(lines, "Report Totals", 3).at(1), fixed(round_to(code_gross, 2), 2));
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("~~~", 0) == 0; }),
      0);
  lines = report_lines(install.root() / "UNIONS.TXT");
  EXPECT_EQ(words_after(lines, "Report Totals", 1).at(1), fixed(round_to(union_hours, 4), 4));
  EXPECT_EQ(words_after(lines, "Report Totals", 3).at(1), fixed(round_to(union_gross, 2), 2));
}

// The postings list of zpayexport beside the audits: a pivot of its rows by cost
// center, by work order and by workers' compensation code, leaving out the rows each
// audit leaves out (a voided posting's, a work order audit keeping those of line code
// 8; a row without its posting, employee or key), gives each key's totals as the
// audit prints them.
TEST_F(AuditScenario, ThePostingsListPivotsToEachKeysAuditTotals) {
  autopost();
  enter_by_hand();
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
    ASSERT_TRUE(answer(station, kZpay10Menu, "C\r")) << station.dump();
    station.type(enters(1 + 2 + 4 + 2 + 2 + 1));
    ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
    print_to_file(station, "COSTCTR.TXT", kZpay10Menu);
    // Every line code, no job code summary.
    station.type("W\r");
    station.type(enters(1 + 2 + 4 + 2 + 2 + 1) + "N\rY\rY\r");
    ASSERT_TRUE(answer(station, "ARE YOU SURE", "Y\r")) << station.dump();
    print_to_file(station, "WORKORD.TXT", kZpay10Menu);
  }
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1102.OVR"));
    ASSERT_TRUE(answer(station, kZpay11Menu, "W\r")) << station.dump();
    station.type(enters(1 + 2 + 4));
    print_to_file(station, "WCAUDIT.TXT", kZpay11Menu);
  }
  const CommandResult exported = run_command(install.station(kConsole, bin_path("zpayexport"), "postings"));
  ASSERT_EQ(exported.status, ExitStatus::exited(0)) << exported.err;
  const kit::CsvTable table = kit::read_csv(exported.out);
  ASSERT_EQ(table.error, "");
  ASSERT_GT(table.rows.size(), 100u) << "the autopost run posted the demo's payroll";
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < table.rows[0].cells.size(); ++i) column[table.rows[0].cells[i]] = i;
  const auto cell = [&](const std::vector<std::string>& cells, const char* name) -> const std::string& {
    return cells[column.at(name)];
  };
  bool voided_seen = false;
  for (size_t r = 1; r < table.rows.size(); ++r) {
    ASSERT_EQ(table.rows[r].cells.size(), column.size()) << "row " << r;
    voided_seen = voided_seen || cell(table.rows[r].cells, "voided") == "Y";
  }
  EXPECT_TRUE(voided_seen) << "the lines entered by hand include a voided posting";

  struct Pivot {
    const char* report;
    const char* totals_title;  // the line that opens a key's totals, the key its last word
    const char* key_column;
    bool needs_posting;                                // a row without its posting is left out
    bool keeps_code_8;                                 // a voided posting's row of line code 8 counts
    std::vector<std::pair<const char*, int>> figures;  // columns summed, with their decimals
    // Where each figure stands in the totals' lines: line after the title, word.
    std::vector<std::pair<size_t, size_t>> printed;
  };
  const Pivot audits[] = {
      {"COSTCTR.TXT",
       "Total Cost Center",
       "department",
       true,
       false,
       {{"hours", 4},
        {"units", 3},
        {"line amount", 2},
        {"base amount", 2},
        {"unit amount", 2},
        {"amount 1", 2},
        {"amount 2", 2}},
       {{1, 1}, {1, 3}, {1, 6}, {2, 2}, {2, 5}, {3, 2}, {3, 5}}},
      {"WORKORD.TXT",
       "Total Work Order Number",
       "work order",
       true,
       true,
       {{"hours", 4},
        {"units", 3},
        {"line amount", 2},
        {"base amount", 2},
        {"unit amount", 2},
        {"amount 1", 2},
        {"amount 2", 2}},
       {{1, 1}, {1, 3}, {1, 6}, {2, 2}, {2, 5}, {3, 2}, {3, 5}}},
      {"WCAUDIT.TXT",
       "Total of Code",
       "W.C. code",
       false,
       false,
       {{"hours", 4}, {"units", 3}, {"line amount", 2}, {"amount 1", 2}, {"amount 2", 2}},
       {{1, 1}, {1, 3}, {1, 6}, {2, 2}, {2, 5}}},
  };
  for (const Pivot& audit : audits) {
    // Each figure summed in units of its last decimal, so that the sums are exact.
    std::map<std::string, std::vector<long long>> pivot;
    for (size_t r = 1; r < table.rows.size(); ++r) {
      const std::vector<std::string>& cells = table.rows[r].cells;
      const bool counted =
          cell(cells, "voided") == "N" || (audit.keeps_code_8 && cell(cells, "line code") == "8");
      if (!counted || (audit.needs_posting && cell(cells, "posting date").empty()) ||
          cell(cells, "employee number").empty() || cell(cells, audit.key_column).empty())
        continue;
      std::vector<long long>& sums = pivot[cell(cells, audit.key_column)];
      sums.resize(audit.figures.size());
      for (size_t f = 0; f < audit.figures.size(); ++f) {
        const std::string& figure = cell(cells, audit.figures[f].first);
        if (!figure.empty())
          sums[f] += std::llround(std::stod(figure) * std::pow(10.0, audit.figures[f].second));
      }
    }
    std::map<std::string, std::vector<std::string>> from_pivot, from_audit;
    for (const auto& [key, sums] : pivot) {
      for (size_t f = 0; f < audit.figures.size(); ++f)
        from_pivot[key].push_back(fixed(
            static_cast<double>(sums[f]) / std::pow(10.0, audit.figures[f].second), audit.figures[f].second));
    }
    const std::vector<std::string> lines = report_lines(install.root() / audit.report);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(audit.totals_title, 0) != 0) continue;
      std::vector<std::string>& printed = from_audit[words_of(lines[i]).back()];
      for (const auto& [line, word] : audit.printed) {
        const std::vector<std::string> words =
            i + line < lines.size() ? words_of(lines[i + line]) : std::vector<std::string>{};
        printed.push_back(word < words.size() ? words[word] : "(missing)");
      }
    }
    EXPECT_GE(from_audit.size(), 3u) << audit.report;
    EXPECT_EQ(from_pivot, from_audit) << audit.report;
  }

  // The choices of rows: exactly the rows of the whole list whose posting date and
  // employee number lie in the ranges given, both ends included.
  struct Choice {
    std::vector<std::string> arguments;
    std::string from_date, to_date, from_employee, to_employee;
  };
  const Choice choices[] = {
      {{"--employees", "001003-001010"}, "", "9999-12-31", "001003", "001010"},
      {{"--from", "2026-12-18", "--to", "12.18.26"}, "2026-12-18", "2026-12-18", "", "zzzzzz"},
      {{"--from", "2026-12-19"}, "2026-12-19", "9999-12-31", "", "zzzzzz"},
      {{"--to", "2026-12-17", "--employees", "900001-900009"}, "", "2026-12-17", "900001", "900009"},
  };
  for (const Choice& choice : choices) {
    ProcessSpec spec = install.station(kConsole, bin_path("zpayexport"), "postings");
    spec.argv.insert(spec.argv.end(), choice.arguments.begin(), choice.arguments.end());
    const CommandResult chosen = run_command(spec);
    ASSERT_EQ(chosen.status, ExitStatus::exited(0)) << chosen.err;
    std::string expected;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<std::string>& cells = table.rows[r].cells;
      const std::string& date = cells[column.at("posting date")];
      const std::string& employee = cells[column.at("employee number")];
      // A line without its posting has no date: it is left out only by a first date.
      const bool in_dates =
          date.empty() ? choice.from_date.empty() : date >= choice.from_date && date <= choice.to_date;
      if (r == 0 || (in_dates && employee >= choice.from_employee && employee <= choice.to_employee)) {
        kit::append_csv_row(expected, cells);
      }
    }
    EXPECT_EQ(chosen.out, expected) << choice.arguments[0] << " " << choice.arguments[1];
  }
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
  EXPECT_TRUE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT"))
      << "sorted, waiting for the device";
  station.key(Key::Tab);  // at the first position of a field: back one step
  ASSERT_TRUE(answer(station, kZpay10Menu, "")) << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT"))
      << "escape deletes the work file";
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
    EXPECT_TRUE(station.wait_for_text("The printer LPT1 did not take", std::chrono::seconds(20)))
        << station.dump();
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
