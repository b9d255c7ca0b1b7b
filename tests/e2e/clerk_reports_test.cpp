// The screens of the reports as a payroll clerk meets them on the demo company: a
// date that is no date is refused where it is typed (in the audits' ranges); a report
// file keeps the name typed and the menu then says where it went and how many pages
// it holds; an audit that selects nothing says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

constexpr int kConsole = 0;
constexpr const char* kZpay10Menu = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
constexpr const char* kZpay11Menu = "Select- Quit,W.C. Audit,Report:";
constexpr const char* kRefused = "76/62R-Invalid Entry - Try Again.";

class ClerkReports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }

  bool at_prompt(Terminal& station, const std::string& prompt) {
    return station.wait_for([&] { return station.row(22).find(prompt) != std::string::npos; });
  }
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
  bool refused_in_field(Terminal& station, Position field, const std::string& typed, const std::string& kept) {
    if (!wait_for_cursor(station, field)) return false;
    station.type(typed + "\r");
    return station.wait_for([&] {
      return station.row(23).find(kRefused) != std::string::npos && station.cursor().row == field.row &&
             station.cursor().col == field.col && row_part(station, field.row, field.col, kept.size()) == kept;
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
    ASSERT_TRUE(refused_in_field(station, field_after(station, "Posting Dates", "From: "), "0231", "00/00/00"))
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
  EXPECT_TRUE(station.wait_for([&] { return station.row(23) == notice; })) << notice << "\n" << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "ZPAY00WK.DAT"));

  station.type("C\r" + std::string(1 + 2 + 4 + 2 + 2 + 1, '\r'));
  ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
  station.type("Y\r");
  ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
  EXPECT_TRUE(station.wait_for([&] { return station.row(23) == "No postings selected"; })) << station.dump();
  EXPECT_FALSE(std::filesystem::exists(install.root() / "WORK" / "WORK00.DAT")) << "no sort job was written";
}

}  // namespace
}  // namespace e2e
