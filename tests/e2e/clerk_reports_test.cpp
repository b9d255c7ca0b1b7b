// The screens of the reports as a payroll clerk meets them on the demo company: a
// date that is no date is refused where it is typed (in the audits' ranges); a report
// file keeps the name typed (a leading "~" is the clerk's home) and the menu then says where it went and how many pages
// it holds; an audit that selects nothing says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <toml++/toml.h>

#include "tests/e2e/audit_expected.h"
#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/post_payroll_scenario.h"
#include "tests/e2e/posting_files.h"

namespace e2e {
namespace {

constexpr int kConsole = 0;
constexpr const char* kRefused = "76/62R-Invalid Entry - Try Again.";

class ClerkReports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }

  // The field that follows `caption` on the row that holds `line` (the caption and its
  // field among it), once the row stands on the screen; {-1, -1} when it never does.
  static Position field_after(Terminal& station, const std::string& line, const std::string& caption) {
    Position field{-1, -1};
    station.wait_for([&] {
      const std::optional<Position> found = station.find_text(line);
      if (!found) return false;
      const size_t at = station.row(found->row, Trim::No).find(caption);
      if (at == std::string::npos) return false;
      field = {found->row, static_cast<int>(at + caption.size())};
      return true;
    });
    return field;
  }
  // Types the text into the field at the cursor and RTN; true when the message line then
  // shows the refusal and the cursor is back in the same field showing `kept`.
  bool refused_in_field(Terminal& station, Position field, const std::string& typed,
                        const std::string& kept) {
    if (!wait_for_cursor(station, field)) return false;
    station.type(typed + "\r");
    return station.wait_for([&] {
      return station.row(23).find(kRefused) != std::string::npos && station.cursor().row == field.row &&
             station.cursor().col == field.col &&
             row_part(station, field.row, field.col, kept.size()) == kept;
    });
  }

  DialogsInstallation install{{kConsole}};
};

// ZPAY10 and ZPAY11 refuse 13/45/26, 02.29.26 and 02/31 in their posting dates with
// message 62 and keep the clerk in the field with the date it held; a real date goes on.
TEST_F(ClerkReports, ADateThatIsNoDateIsRefusedWhereItIsTyped) {
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type("C\r" + std::string(1 + 2 + 4 + 2, '\r'));
    const Position from = field_after(station, "Posting Dates   From: 00/00/00 To: 12.31.99", "From: ");
    const Position to = field_after(station, "Posting Dates   From: 00/00/00 To: 12.31.99", "To: ");
    ASSERT_TRUE(refused_in_field(station, from, "02.29.26", "00/00/00")) << station.dump();
    station.type("\r");
    ASSERT_TRUE(refused_in_field(station, to, "13/45/26", "12.31.99")) << station.dump();
    station.type("12.31.26\r");
    ASSERT_TRUE(wait_for_cursor(station, field_after(station, "Totals Only", "(Y/N):  "))) << station.dump();
    EXPECT_EQ(row_part(station, to.row, to.col, 8), "12.31.26");
  }
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1102.OVR"));
    ASSERT_TRUE(at_prompt(station, kZpay11Menu)) << station.dump();
    station.type("W\r" + std::string(1 + 2 + 2, '\r'));
    ASSERT_TRUE(
        refused_in_field(station, field_after(station, "Posting Dates", "From: "), "0231", "00/00/00"))
        << station.dump();
  }
}

// The cost-center listing to "Reports/ccList.txt" in the installation: the file is made
// with that name, in the folder there (whatever its case), and the menu says where it
// is and how many pages of the layout's 66 lines it holds. The cost-center audit of a
// company with nothing posted says "No postings selected" and starts no sort.
TEST_F(ClerkReports, AReportFileKeepsItsNameAndTheMenuSaysWhereItWent) {
  std::filesystem::create_directory(install.root() / "Reports");
  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  station.type("R\r" + std::string(1 + 2 + 4 + 1, '\r'));
  ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
  station.type("F\rreports/ccList.txt\r");
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  const std::filesystem::path file = std::filesystem::canonical(install.root()) / "Reports" / "ccList.txt";
  ASSERT_TRUE(std::filesystem::exists(file)) << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "Reports" / "CCLIST.TXT"));
  std::ifstream in(file);
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  ASSERT_GT(lines, 0u);
  EXPECT_EQ(lines % 66, 0u) << "every page is padded to its length";
  const std::string notice =
      "Report in " + file.string() + ": " + std::to_string(lines / 66) + (lines == 66 ? " page." : " pages.");
  EXPECT_TRUE(station.wait_for([&] { return station.row(23) == notice; })) << notice << "\n"
                                                                           << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT"));

  station.type("C\r" + std::string(1 + 2 + 4 + 2 + 2 + 1, '\r'));
  ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
  station.type("Y\r");
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  EXPECT_TRUE(station.wait_for([&] { return station.row(23) == "No postings selected"; })) << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "WORK00.DAT")) << "no sort job was written";
}

// A report file named "~/Reports/ccAudit.txt" is made in the Reports folder of the
// clerk's home (HOME), and the menu says so; no folder "~" is made where the station
// runs. Without HOME, or with a home that makes the path longer than a report file's
// name holds, the name is refused with a line that says why and asked again, as typed.
TEST_F(ClerkReports, ATildeInAReportFileNameIsTheClerksHomeFolder) {
  const std::filesystem::path home = install.root() / "h";
  std::filesystem::create_directories(home / "Reports");
  const std::string to_file = "R\r" + std::string(1 + 2 + 4 + 1, '\r');
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR", {{"HOME", home.string()}}));
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type(to_file);
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
    station.type("F\r~/Reports/ccAudit.txt\r");
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    const std::filesystem::path file = home / "Reports" / "ccAudit.txt";
    EXPECT_TRUE(std::filesystem::exists(file)) << station.dump();
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    const std::string notice = "Report in " + std::filesystem::canonical(file).string() + ": ";
    EXPECT_TRUE(station.wait_for([&] { return station.row(23).rfind(notice, 0) == 0; })) << station.dump();
    EXPECT_FALSE(std::filesystem::exists(install.root() / "~"));
  }
  const struct {
    std::optional<std::string> home;
    const char* refusal;
  } refused[] = {
      {std::nullopt, "HOME is not set, so ~ names no folder: type the whole path."},
      {(home / std::string(30, 'x')).string(),
       "With ~ as the home folder the path is over 50 characters: type it shorter."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.refusal);
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR", {{"HOME", r.home}}));
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type(to_file);
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
    station.type("F\r~/Reports/ccAudit.txt\r");
    EXPECT_TRUE(station.wait_for([&] { return station.row(23) == r.refusal; })) << station.dump();
    // Asked again in the same field, which holds the name as typed.
    EXPECT_TRUE(station.wait_for([&] {
      return station.row(22).rfind("File Name ~/Reports/ccAudit.txt", 0) == 0 &&
             station.cursor() == Cursor{22, 10, station.cursor().visible};
    })) << station.dump();
    EXPECT_FALSE(std::filesystem::exists(install.root() / "~"));
  }
}

// After an audit's confirmation the sort says which phase it is in and how many
// records that phase is through on the status line (row 23), on a PC screen and on a
// terminal station alike, and on no other row; the audit then asks for the device.
TEST_F(ClerkReports, TheSortShowsHowFarItIsOnTheStatusLine) {
  {
    Terminal autopost(install.station(kConsole, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(run_autopost(autopost, {})) << autopost.dump();
  }
  constexpr int kTerminalConsole = 2;
  ASSERT_TRUE(install.add_station(kTerminalConsole, "ansi"));
  for (const int console : {kConsole, kTerminalConsole}) {
    SCOPED_TRACE(console);
    Terminal station(install.station(console, "ZPAY0202.EXE", "ZPAY1002.OVR"));
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type("C\r" + std::string(1 + 2 + 4 + 2 + 2 + 1, '\r'));
    ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
    station.watch_for([&] {
      const std::string status = station.row(23);
      const std::optional<Position> shown = station.find_text("SORT Ver.");
      return status.rfind("SORT Ver. 02.01  Phase   ", 0) == 0 && status.ends_with(" records") &&
             shown->row == 23;
    });
    station.type("Y\r");
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
    EXPECT_TRUE(station.seen()) << station.dump();
    station.key(Key::Escape);
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  }
}

// The union listing's union numbers are kept in a byte: 300 and 256 are refused with
// message 62 where they are typed, 255 is taken; a range with no union entry in it (the
// demo's are 1 to 3) says so.
TEST_F(ClerkReports, UnionNumbersBeyondAByteAreRefused) {
  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1102.OVR"));
  ASSERT_TRUE(at_prompt(station, kZpay11Menu)) << station.dump();
  station.type("R\r");
  ASSERT_TRUE(at_prompt(station, "Select- Quit,Workers' Comp,Union:")) << station.dump();
  station.type("U\r\r");
  const Position from = field_after(station, "Union Numbers", "From: "),
                 to = field_after(station, "Union Numbers", "To: ");
  ASSERT_TRUE(refused_in_field(station, from, "300", "001")) << station.dump();
  station.type("200\r");
  ASSERT_TRUE(refused_in_field(station, to, "256", "255")) << station.dump();
  station.type("255\r" + std::string(4, '\r') + "Y\r");
  ASSERT_TRUE(at_prompt(station, kZpay11Menu)) << station.dump();
  EXPECT_TRUE(station.wait_for([&] { return station.row(23) == "No union entries selected"; }))
      << station.dump();
}

// The cost-center listing in format 2 (132 columns) is not for the 80-column screen:
// choosing the screen says so and asks for the device again; a file takes it whole.
TEST_F(ClerkReports, AWideFormatIsNotShownOnTheScreen) {
  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  station.type("R\r2\r" + std::string(2 + 4 + 1, '\r'));
  ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
  station.type("S\r");
  EXPECT_TRUE(station.wait_for([&] {
    return station.row(23) == "This format is 132 columns wide: print it or send it to a file.";
  })) << station.dump();
  ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
  EXPECT_FALSE(station.find_text("Screen Selected.")) << station.dump();
  station.type("F\rWIDE.TXT\r");
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  size_t widest = 0;
  for (const std::string& line : report_lines(install.root() / "WIDE.TXT"))
    widest = std::max(widest, line.size());
  EXPECT_GT(widest, 80u) << "the file has the format's wide lines";
}

// Every format of every report keeps every figure whole with its sign. Extreme
// figures are put into the demo's files in place, as a maintenance program would:
// one deduction line of amounts -199,997,494.04 and 1,000,000,000.00 (every other
// deduction line's amounts 0, so the audits' totals are these two), work order
// "WO-98765", job "JOB-42" and department "WAREHOUS" (the longest codes); a pay line
// with the same codes, 8 hours at a rate of 99999.9999 and -999,999.99 units at
// 999.9999, so its amount is 799,999.9992 - 999,999,890.000001 = -999,199,890.00 (to
// the cent); in the cost-center listing's files one pay code total and one deduction
// total of -199,997,494.04 (the others' 0); in the code file one W.C. code and one
// union entry with gross -199,997,494.04 and rate 9999.9999 (the others' 0), so the
// listings' totals are those figures too. Each of the six reports (the work order
// audit with its job code summary) is printed in format 1 (80 columns) and format 2
// (132) to a file.
TEST_F(ClerkReports, EveryFormatOfEveryReportKeepsItsFigures) {
  {
    Terminal autopost(install.station(kConsole, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(run_autopost(autopost, {})) << autopost.dump();
  }
  const double kNegative = -199997494.04, kBillion = 1000000000.00;
  PayrollFiles payroll(install.root());
  int32_t deduction = 0, pay_line = 0;
  std::string code;  // the W.C. code of the pay line, given to the deduction line too
  for (const auto& [number, line] : payroll.records(14)) {
    if (line.number_of(279) != 0) {
      payroll.put(14, number, 291, deduction == 0 ? kNegative : 0.0);
      payroll.put(14, number, 292, deduction == 0 ? kBillion : 0.0);
      if (deduction == 0) deduction = number;
    } else if (pay_line == 0 && !line.text_of(49).empty()) {
      pay_line = number;
      code = line.text_of(49);
      payroll.put(14, number, 286, 99999.9999);
      payroll.put(14, number, 288, -999999.99);
      payroll.put(14, number, 289, 999.9999);
    }
  }
  ASSERT_NE(deduction, 0);
  ASSERT_NE(pay_line, 0);
  for (int32_t number : {deduction, pay_line}) {
    payroll.put(14, number, 48, 0, "WAREHOUS");
    payroll.put(14, number, 281, 0, "WO-98765");
    payroll.put(14, number, 282, 0, "JOB-42");
  }
  payroll.put(14, deduction, 49, 0, code);
  // The listings' figures: file 17 holds only cost centers' pay code totals; of file 16
  // only the records of the cost centers' chains are listed (an employee's deduction
  // entry does not use field 295).
  bool first = true;
  for (const auto& [number, record] : payroll.records(17)) {
    payroll.put(17, number, 311, first ? kNegative : 0.0);
    first = false;
  }
  ASSERT_FALSE(first);
  for (const auto& [number, record] : payroll.records(16)) payroll.put(16, number, 295, 0.0);
  int32_t department_deduction = 0;
  for (const auto& [number, record] : payroll.records(11))
    if (department_deduction == 0) department_deduction = static_cast<int32_t>(record.number_of(8));
  ASSERT_NE(department_deduction, 0);
  payroll.put(16, department_deduction, 295, kNegative);
  bool first_code = true, first_union = true;
  for (const auto& [number, record] : payroll.records(9)) {
    bool& first_of_kind = record.text_of(241).rfind("~~~", 0) == 0 ? first_union : first_code;
    payroll.put(9, number, 249, first_of_kind ? kNegative : 0.0);
    payroll.put(9, number, 248, first_of_kind ? 9999.9999 : 0.0);
    first_of_kind = false;
  }
  ASSERT_FALSE(first_code);
  ASSERT_FALSE(first_union);

  const auto print = [&](const char* program, const char* menu, const std::string& keys, bool confirm,
                         const std::string& file) {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", program));
    ASSERT_TRUE(at_prompt(station, menu)) << station.dump();
    station.type(keys);
    if (confirm) {
      ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
      station.type("Y\r");
    }
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << file << "\n" << station.dump();
    station.type("F\r" + file + "\r");
    ASSERT_TRUE(at_prompt(station, menu)) << station.dump();
  };
  // The lines that hold every one of `texts`. A figure is looked for as a text, not a
  // word: where an 80-column line is full, a rate and an amount that both fill their
  // fields stand side by side.
  const auto lines_with = [](const std::vector<std::string>& lines, std::vector<std::string> texts) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (std::all_of(texts.begin(), texts.end(),
                      [&](const std::string& t) { return line.find(t) != std::string::npos; }))
        found.push_back(line);
    }
    return found;
  };
  // The words of the `span` lines from the last that holds `title` on.
  const auto block = [](const std::vector<std::string>& lines, const std::string& title, size_t span) {
    std::vector<std::string> words;
    for (size_t i = lines.size(); i-- > 0;) {
      if (lines[i].find(title) == std::string::npos) continue;
      for (size_t j = i; j < lines.size() && j <= i + span; ++j)
        for (const std::string& w : words_of(lines[j])) words.push_back(w);
      break;
    }
    return words;
  };
  const auto holds = [](const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  const std::string negative = "199997494.04-", billion = "1000000000.00", line_amount = "999199890.00-";
  for (const std::string format : {"1", "2"}) {
    SCOPED_TRACE("format " + format);
    const std::string audit = "AUDIT" + format + ".TXT", orders = "ORDERS" + format + ".TXT",
                      wc = "WC" + format + ".TXT", listing = "LIST" + format + ".TXT",
                      codes = "CODES" + format + ".TXT", unions = "UNIONS" + format + ".TXT";
    print("ZPAY1002.OVR", kZpay10Menu, "C\r" + format + "\r" + std::string(2 + 4 + 2 + 2 + 1, '\r'), true,
          audit);
    print("ZPAY1002.OVR", kZpay10Menu,
          "W\r" + format + "\r" + std::string(2 + 4 + 2 + 2 + 1, '\r') + "Y\rY\rY\r", true, orders);
    print("ZPAY1002.OVR", kZpay10Menu, "R\r" + format + "\r" + std::string(2 + 4 + 1, '\r'), false, listing);
    print("ZPAY1102.OVR", kZpay11Menu, "W\r" + format + "\r" + std::string(2 + 4, '\r'), false, wc);
    print("ZPAY1102.OVR", kZpay11Menu, "R\rW\r" + format + "\r" + std::string(2, '\r'), false, codes);
    print("ZPAY1102.OVR", kZpay11Menu, "R\rU\r" + format + "\r" + std::string(6, '\r') + "Y\r", false,
          unions);
    if (HasFatalFailure()) return;

    std::vector<std::string> lines = report_lines(install.root() / audit);
    EXPECT_EQ(lines_with(lines, {"WO-98765", "JOB-42", "WAREHOUS", negative, billion}).size(), 1u)
        << "the deduction line";
    EXPECT_EQ(lines_with(lines, {"WO-98765", "JOB-42", "99999.9999", line_amount}).size(), 1u)
        << "the pay line";
    if (format == "2") {
      EXPECT_EQ(lines_with(lines, {"WO-98765", "999999.990-"}).size(), 1u) << "its units";
    }
    EXPECT_TRUE(holds(block(lines, "Report Totals", 4), negative)) << audit;
    EXPECT_TRUE(holds(block(lines, "Report Totals", 4), billion)) << audit;
    EXPECT_EQ(lines_with(lines, {negative, billion}).size(), 4u) << "line, employee, cost center, report";

    // The summary: the pay line's 8 hours and base of 799,999.9992, the deduction
    // line's amount 2.
    lines = report_lines(install.root() / orders);
    EXPECT_EQ(lines_with(lines, {"JOB-42", "8.0000", "800000.00", billion}).size(), 1u)
        << "the job's summary";
    EXPECT_TRUE(holds(block(lines, "Report Totals", 4), negative)) << orders;
    EXPECT_TRUE(holds(block(lines, "Report Totals", 4), billion)) << orders;

    lines = report_lines(install.root() / wc);
    EXPECT_EQ(lines_with(lines, {"WAREHOUS", negative, billion}).size(), 1u) << "the deduction line";
    EXPECT_EQ(lines_with(lines, {"WAREHOUS", "99999.9999", line_amount}).size(), 1u) << "the pay line";
    if (format == "2") {
      EXPECT_EQ(lines_with(lines, {"WAREHOUS", "999999.990-"}).size(), 1u) << "its units";
    }
    EXPECT_TRUE(holds(block(lines, "Report Totals", 3), negative)) << wc;
    EXPECT_TRUE(holds(block(lines, "Report Totals", 3), billion)) << wc;

    lines = report_lines(install.root() / listing);
    EXPECT_TRUE(holds(block(lines, "Report Pay Totals", 3), negative)) << listing;
    EXPECT_TRUE(holds(block(lines, "Report Deduction Totals", 3), negative)) << listing;
    EXPECT_GE(lines_with(lines, {negative}).size(), 4u) << "two entries and two report totals";

    for (const std::string& file : {codes, unions}) {
      lines = report_lines(install.root() / file);
      const std::vector<std::string> totals = block(lines, "Report Totals", 7);
      EXPECT_TRUE(holds(totals, negative)) << file;
      EXPECT_TRUE(holds(totals, "9999.99990")) << file << ": the rates' total";
      EXPECT_GE(lines_with(lines, {negative}).size(), 2u) << file << ": the entry and the total";
      EXPECT_GE(lines_with(lines, {"9999.99990"}).size(), 2u) << file << ": the entry and the total";
    }
  }
}

// Printers: printer 1 with nothing set prints into USER/LPT1.PRN and the menu says
// so; with only PRN set to "|lp -d office" (lp a stand-in on PATH that keeps its
// arguments and what it reads), printer 0 goes there too, as DOS's PRN is LPT1, and
// the notice names the command. A printer set in the installation's station printers
// prints there, unless its variable is set.
TEST_F(ClerkReports, APrinterSaysWhereItsOutputWent) {
  const std::filesystem::path tools = install.root() / "tools", taken = install.root() / "LP.TXT";
  std::filesystem::create_directory(tools);
  std::ofstream(tools / "lp") << "#!/bin/sh\necho \"lp $*\" >'" << taken.string() << "'\ncat >>'"
                              << taken.string() << "'\n";
  std::filesystem::permissions(tools / "lp", std::filesystem::perms::owner_all);
  const auto listing_to_printer = [&](std::vector<EnvVar> environment, const std::string& printer) {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR", std::move(environment)));
    EXPECT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type("R\r" + std::string(1 + 2 + 4 + 1, '\r') + "P\r" + printer + "\r");
    EXPECT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.wait_for([&] { return station.row(23).rfind("Report on ", 0) == 0; });
    return station.row(23);
  };
  const std::filesystem::path file = std::filesystem::canonical(install.root()) / "USER" / "LPT1.PRN";
  const std::string to_file = listing_to_printer({{"LPT1", std::nullopt}, {"PRN", std::nullopt}}, "1");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(to_file.rfind("Report on LPT1 (" + file.string() + "): ", 0), 0u) << to_file;
  const std::string to_command = listing_to_printer({{"LPT1", std::nullopt},
                                                     {"PRN", "|lp -d office"},
                                                     {"PATH", tools.string() + ":" + std::getenv("PATH")}},
                                                    "0");
  EXPECT_EQ(to_command.rfind("Report on LPT1 (|lp -d office): ", 0), 0u) << to_command;
  const std::vector<std::string> printed = report_lines(taken);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed[0], "lp -d office");
  EXPECT_NE(std::find_if(
                printed.begin(), printed.end(),
                [](const std::string& line) { return line.find("Report Pay Totals") != std::string::npos; }),
            printed.end());

  // Set once in the installation: console 0's printer 2 prints through a command; a
  // variable LPT2 of the station's start still comes first.
  const std::filesystem::path installed = install.root() / "LPT2.TXT";
  const CommandResult set =
      run_command({.argv = {bin_path("zpaykit"), "station", install.root().string(), "--console", "0",
                            "--printer", "2=|cat >" + installed.string()}});
  ASSERT_EQ(set.status, ExitStatus::exited(0)) << set.out << set.err;
  const std::string to_installed = listing_to_printer({{"LPT2", std::nullopt}}, "2");
  EXPECT_EQ(to_installed.rfind("Report on LPT2 (|cat >" + installed.string() + "): ", 0), 0u) << to_installed;
  EXPECT_NE(report_lines(installed).size(), 0u);
  const std::filesystem::path variable = install.root() / "VARIABLE.TXT";
  listing_to_printer({{"LPT2", variable.string()}}, "2");
  EXPECT_TRUE(std::filesystem::exists(variable));
}

// The first line of each field's help in the kit's help source, by program, form and
// variable number ("V" texts).
// The first line of the message window on the screen, without its frame; empty when
// no window is open.
std::string window_line(const Terminal& station) {
  for (int r = 0; r < 25; ++r) {
    const std::string row = station.row(r);
    const size_t bar = row.find("\u2502");
    if (bar == std::string::npos) continue;
    std::string text = row.substr(bar + 3, row.rfind("\u2502") - bar - 3);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  return std::string();
}

// The first line of each help text of data code `code` in the kit's help source, by
// program, section and data number.
std::map<std::tuple<int, int, int>, std::string> help_first_lines(const std::string& code) {
  std::map<std::tuple<int, int, int>, std::string> first_lines;
  const toml::parse_result parsed = toml::parse_file(source_path("kit/src/help/payroll.toml"));
  if (!parsed) return first_lines;
  const toml::array* texts = parsed.table()["text"].as_array();
  if (texts == nullptr) return first_lines;
  for (const toml::node& node : *texts) {
    const toml::table& text = *node.as_table();
    if (text["code"].value_or(std::string()) != code) continue;
    std::string lines = text["lines"].value_or(std::string());
    lines = lines.substr(lines.find_first_not_of('\n'));
    first_lines[{text["program"].value_or(0), text["section"].value_or(0), text["number"].value_or(0)}] =
        lines.substr(0, lines.find('\n'));
  }
  return first_lines;
}

// F1 in every field of the audits' dialogs shows that field's own text (the first line
// of its help as the kit's help source gives it), and RTN goes on to the next field.
TEST_F(ClerkReports, FunctionKeyOneInEveryAuditFieldShowsThatFieldsHelp) {
  const auto help = help_first_lines("V");
  ASSERT_FALSE(help.empty());
  struct Dialog {
    const char* program;
    const char* menu;
    const char* answers;  // from the menu to the first field
    int number;
    std::vector<std::pair<int, int>> fields;  // form, variable
  };
  const Dialog dialogs[] = {
      {"ZPAY1002.OVR",
       kZpay10Menu,
       "W\r",
       10,
       {{3, 1},
        {8, 1},
        {8, 2},
        {4, 3},
        {4, 4},
        {4, 5},
        {4, 6},
        {5, 1},
        {5, 2},
        {6, 1},
        {6, 2},
        {7, 7},
        {9, 1},
        {9, 2},
        {9, 3}}},
      {"ZPAY1102.OVR", kZpay11Menu, "W\r", 11, {{3, 1}, {4, 1}, {4, 2}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}},
      {"ZPAY1102.OVR",
       kZpay11Menu,
       "R\rU\r",
       11,
       {{3, 1}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}}},
  };
  for (const Dialog& dialog : dialogs) {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", dialog.program));
    ASSERT_TRUE(at_prompt(station, dialog.menu)) << station.dump();
    station.type(dialog.answers);
    for (const auto& [form, variable] : dialog.fields) {
      const std::string expected = help.at({dialog.number, form, variable});
      const Cursor before = station.cursor();
      station.key(Key::F1);
      EXPECT_TRUE(station.wait_for([&] { return window_line(station) == expected; }))
          << dialog.number << " form " << form << " variable " << variable << ": " << expected << "\n"
          << station.dump();
      station.type(" ");  // the window goes
      ASSERT_TRUE(station.wait_for([&] { return window_line(station).empty(); })) << station.dump();
      station.type("\r");
      ASSERT_TRUE(station.wait_for([&] { return !(station.cursor() == before); })) << station.dump();
    }
  }
}

// F1 on every menu of the payroll programs shows that menu's own text (the first line of
// its help in the kit's help source): the module menu, each program's menu, and
// ZPAY11's Report sub-menu its own, keyed by the item that opens it; the menu is asked
// again after the window goes.
TEST_F(ClerkReports, FunctionKeyOneOnEveryMenuShowsThatMenusHelp) {
  const auto menus_help = help_first_lines("X");
  const auto module_help = help_first_lines("O");
  ASSERT_FALSE(menus_help.empty());
  ASSERT_FALSE(module_help.empty());
  const struct {
    const char* executable;
    const char* program;
    const char* to_menu;  // from the program's first menu
    const char* prompt;
    std::string help;
  } menus[] = {
      {"ZPAY0002.EXE", "ZPAY0002.OVR", "", kPayrollMenuPrompt, module_help.at({0, 0, 0})},
      {"ZPAY0202.EXE", "ZPAY1002.OVR", "", kZpay10Menu, menus_help.at({0, 10, 0})},
      {"ZPAY0202.EXE", "ZPAY1102.OVR", "", kZpay11Menu, menus_help.at({0, 11, 0})},
      {"ZPAY0202.EXE", "ZPAY1102.OVR", "R\r", "Select- Quit,Workers' Comp,Union:", menus_help.at({0, 11, 2})},
      {"ZPAY0302.EXE", "ZPAY1302.OVR", "", kAutopostPrompt, menus_help.at({0, 13, 0})},
      {"ZPAY0302.EXE", "ZPAY1402.OVR", "", kPostPayrollMenu, menus_help.at({0, 14, 0})},
  };
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.prompt);
    Terminal station(install.station(kConsole, menu.executable, menu.program));
    ASSERT_TRUE(station.wait_for([&] { return station.row(22).rfind("Select- Quit,", 0) == 0; }))
        << station.dump();
    station.type(menu.to_menu);
    ASSERT_TRUE(at_prompt(station, menu.prompt)) << station.dump();
    station.key(Key::F1);
    EXPECT_TRUE(station.wait_for([&] { return window_line(station) == menu.help; })) << menu.help << "\n"
                                                                                     << station.dump();
    station.type(" ");  // the window goes
    ASSERT_TRUE(station.wait_for([&] { return window_line(station).empty(); })) << station.dump();
    EXPECT_TRUE(at_prompt(station, menu.prompt)) << station.dump();
  }
}

}  // namespace
}  // namespace e2e
