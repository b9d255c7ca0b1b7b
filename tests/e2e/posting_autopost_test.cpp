// Autopost Payroll on a real terminal, on the demo company with the clock of 12.22.26:
// the demo's hand-made employees posted for Friday 12.18.26 come out field by field as
// computed by hand; closed and voided postings; a second run adds nothing; an employee
// whose lines do not fit is refused whole and paid in full by a later run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/posting_files.h"
#include "values/calendar.h"

namespace e2e {
namespace {

int32_t day(const char* text) {
  return values::date_to_days(text);
}

std::string zpaycheck(const DialogsInstallation& install) {
  CommandResult check = run_command(install.station(0, bin_path("zpaycheck"), ""));
  return check.out + check.err + (check.status == ExitStatus::exited(0) ? "" : "(exit status not 0)\n");
}
constexpr const char* kClean = "zpaycheck: ZPAY 01: clean\n";

// The hand-made employees' postings (see the demo source): headers, totals, lines.
struct Posted {
  const char* number;
  double gross, net, regular, overtime, weeks, work_days;
  size_t pay_lines;
  std::vector<double> deductions;  // amounts 1, in chain order
};
const Posted kPosted[] = {
    {"900001", 740, 651.20, 40, 0, 1, 5, 5, {88.80}}, {"900002", 2400, 2400, 80, 0, 2, 10, 10, {}},
    {"900003", 800, 800, 40, 0, 1, 5, 5, {}},         {"900004", 880, 880, 40, 10, 1, 5, 2, {}},
    {"900005", 600, 580, 40, 0, 1, 5, 5, {20}},       {"900006", 600, 600, 40, 0, 1, 5, 5, {0}},
    {"900007", 600, 600, 40, 0, 1, 5, 5, {}},         {"900008", 445.20, 445.20, 40, 0, 1, 5, 10, {}},
    {"900009", 465, 440, 40, 40, 1, 5, 2, {25}},      {"900013", 4000, 4000, 176, 0, 4.3333, 22, 22, {}},
};

class AutopostScenario : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  Terminal start(int console) {
    Terminal station(install.station(console, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    EXPECT_TRUE(wait_for_text_at(station, 22, 0, kAutopostPrompt)) << station.dump();
    return station;
  }
  DialogsInstallation install{{1}};
};

TEST_F(AutopostScenario, HandComputedPostingsFieldByField) {
  Terminal station = start(1);
  // First the two employees whose postings are then closed and voided by hand.
  ASSERT_TRUE(run_autopost(station, {.from = "900011", .to = "900012"})) << station.dump();
  {
    PostingFiles files(install.root());
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files.headers("900011").size(), 1u);
    ASSERT_EQ(files.headers("900012").size(), 1u);
    files.close_header(files.headers("900011")[0].record);
    files.void_header(files.headers("900012")[0].record);
  }
  ASSERT_TRUE(run_autopost(station, {})) << station.dump();
  EXPECT_EQ(zpaycheck(install), kClean);

  PostingFiles files(install.root());
  ASSERT_TRUE(files.ok());
  const int32_t friday = day("12.18.26"), date_of_day = day("12.22.26");
  for (const Posted& p : kPosted) {
    SCOPED_TRACE(p.number);
    const std::vector<HeaderSeen> headers = files.headers(p.number);
    ASSERT_EQ(headers.size(), 1u);
    const HeaderSeen& h = headers[0];
    EXPECT_EQ(h.date, friday);
    EXPECT_EQ(h.source, "    AUTO");
    EXPECT_DOUBLE_EQ(h.gross, p.gross);
    EXPECT_DOUBLE_EQ(h.net, p.net);
    EXPECT_DOUBLE_EQ(h.regular, p.regular);
    EXPECT_DOUBLE_EQ(h.overtime, p.overtime);
    EXPECT_DOUBLE_EQ(h.premium, 0);
    EXPECT_DOUBLE_EQ(h.weeks, p.weeks);
    EXPECT_DOUBLE_EQ(h.work_days, p.work_days);
    EXPECT_EQ(h.pay.size(), p.pay_lines);
    ASSERT_EQ(h.deductions.size(), p.deductions.size());
    for (size_t d = 0; d < p.deductions.size(); ++d) {
      EXPECT_DOUBLE_EQ(h.deductions[d].amount1, p.deductions[d]);
      EXPECT_EQ(h.deductions[d].date, date_of_day) << "deduction lines carry the date of the day";
    }
  }

  // Daily lines of an hourly employee: Monday to Friday, 8 hours at 18.50 each.
  const std::vector<LineSeen> daily = files.headers("900001")[0].pay;
  for (size_t n = 0; n < daily.size(); ++n) {
    EXPECT_EQ(daily[n].date, day("12.14.26") + static_cast<int32_t>(n));
    EXPECT_DOUBLE_EQ(daily[n].hours, 8);
    EXPECT_DOUBLE_EQ(daily[n].rate, 18.50);
    EXPECT_EQ(daily[n].rule, 'Y');
    EXPECT_EQ(daily[n].department, "ASSY");
  }
  // A salary of two weeks spread over its 10 work days from Monday 12.07.26.
  const std::vector<LineSeen> salary = files.headers("900002")[0].pay;
  EXPECT_EQ(salary[0].date, day("12.07.26"));
  for (const LineSeen& l : salary) {
    EXPECT_DOUBLE_EQ(l.hours, 8);
    EXPECT_DOUBLE_EQ(l.rate, 240);
    EXPECT_EQ(l.rule, 'N');
  }
  // An hours-times-rate code of a salaried employee keeps its rate per hour.
  const std::vector<HeaderSeen> hourly_salary = files.headers("900003");
  for (const LineSeen& l : hourly_salary[0].pay) EXPECT_DOUBLE_EQ(l.rate, 20);
  // Pay type 3: 10 overtime hours at 8.00 (pay code 2, first in the chain's order), the
  // salary on 40 hours.
  const std::vector<LineSeen> overtime = files.headers("900004")[0].pay;
  EXPECT_EQ(overtime[0].code, 2);
  EXPECT_DOUBLE_EQ(overtime[0].hours, 10);
  EXPECT_DOUBLE_EQ(overtime[0].rate, 8);
  EXPECT_EQ(overtime[0].rule, 'Y');
  EXPECT_EQ(overtime[1].code, 5);
  EXPECT_DOUBLE_EQ(overtime[1].hours, 40);
  EXPECT_DOUBLE_EQ(overtime[1].rate, 800);
  // Tips in slot 4: five tip lines of 8 hours at 2.13, amount rule T, after the pay.
  const std::vector<LineSeen> tips = files.headers("900008")[0].pay;
  for (size_t n = 5; n < tips.size(); ++n) {
    EXPECT_EQ(tips[n].code, 4);
    EXPECT_EQ(tips[n].rule, 'T');
    EXPECT_DOUBLE_EQ(tips[n].hours, 0);
    EXPECT_DOUBLE_EQ(tips[n].units, 8);
    EXPECT_DOUBLE_EQ(tips[n].unit_rate, 2.13);
  }
  // Piece work with its units, and the uniform allowance with its linked deduction 7.
  const HeaderSeen piece = files.headers("900009")[0];
  EXPECT_EQ(piece.pay[0].code, 6);
  EXPECT_DOUBLE_EQ(piece.pay[0].units, 400);
  EXPECT_DOUBLE_EQ(piece.pay[0].unit_rate, 0.85);
  EXPECT_EQ(piece.pay[1].code, 8);
  EXPECT_DOUBLE_EQ(piece.pay[1].hours, 40);
  EXPECT_EQ(piece.deductions[0].code, 7);
  // A monthly salary from 11.19.26 (not 1926): 22 work days, the last line the rest.
  const std::vector<LineSeen> monthly = files.headers("900013")[0].pay;
  EXPECT_EQ(monthly.front().date, day("11.19.26"));
  EXPECT_EQ(monthly.back().date, friday);
  EXPECT_DOUBLE_EQ(monthly.front().rate, 181.8182);
  EXPECT_DOUBLE_EQ(monthly.back().rate, 181.78);

  // Status T is not posted while the status to post is empty; the closed posting keeps
  // its lines alone; the voided one is followed by a new posting of the date.
  EXPECT_TRUE(files.headers("900010").empty());
  const std::vector<HeaderSeen> closed = files.headers("900011");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].closed, 1);
  EXPECT_EQ(closed[0].pay.size(), 5u);
  const std::vector<HeaderSeen> voided = files.headers("900012");
  ASSERT_EQ(voided.size(), 2u);
  EXPECT_EQ(voided[0].source, "*VOIDED*");
  EXPECT_EQ(voided[1].source, "    AUTO");
  EXPECT_EQ(voided[1].date, friday);
  EXPECT_EQ(voided[1].pay.size(), 5u);
  EXPECT_DOUBLE_EQ(voided[1].gross, 600);

  // The same run again adds nothing.
  const int32_t headers = files.in_use(13), lines = files.in_use(14);
  ASSERT_TRUE(run_autopost(station, {})) << station.dump();
  EXPECT_EQ(files.in_use(13), headers);
  EXPECT_EQ(files.in_use(14), lines);
  EXPECT_EQ(zpaycheck(install), kClean);
}

TEST_F(AutopostScenario, APostingDateOfZeroIsRefusedAtItsField) {
  Terminal station = start(1);
  station.type("A\r");
  ASSERT_TRUE(wait_for_cursor(station, kFromEmployeeOfAutopost)) << station.dump();
  for (int field = 0; field < 11; ++field) station.key(Key::Enter);
  for (int field = 0; field < 8; ++field) station.type(field % 2 == 0 ? "Y\r" : "N\r");
  const Position date{16, 18};
  ASSERT_TRUE(wait_for_cursor(station, date)) << station.dump();
  station.type("00/00/00\r");
  ASSERT_TRUE(wait_for_text_at(station, 23, 0, "ZPAY13:02.00:76/62R-Invalid Entry - Try Again."))
      << station.dump();
  ASSERT_TRUE(wait_for_cursor(station, date)) << "the clerk stays in the field\n" << station.dump();
  station.type("12.18.26\r");
  ASSERT_TRUE(wait_for_cursor(station, {16, 36})) << station.dump();
}

// The posting line file laid out to a number of records, the records beyond the ones in
// use dropped or added free: what a smaller or larger file of the same company holds.
void lay_out_lines(const DialogsInstallation& install, int32_t capacity) {
  const std::filesystem::path path = install.root() / "DATA" / "ZPAY0114.DAT";
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  uint8_t header[16];
  file.read(reinterpret_cast<char*>(header), sizeof header);
  const int32_t old_capacity = runtime::get_be32(header + 8);
  const auto length =
      static_cast<int32_t>(std::filesystem::file_size(path) / static_cast<uint64_t>(old_capacity + 1));
  runtime::put_be32(header + 8, capacity);
  file.seekp(0);
  file.write(reinterpret_cast<char*>(header), sizeof header);
  file.close();
  if (capacity < old_capacity) {
    std::filesystem::resize_file(path, static_cast<uint64_t>(capacity + 1) * static_cast<uint64_t>(length));
  } else {
    std::ofstream more(path, std::ios::app | std::ios::binary);
    more << std::string(static_cast<size_t>(capacity - old_capacity) * static_cast<size_t>(length), '\xFF');
  }
}

TEST_F(AutopostScenario, AnEmployeeWhoseLinesDoNotFitIsRefusedWholeAndPaidLater) {
  // 900001 gets 5 daily pay lines and a deduction line: 6 lines for a file of 5.
  lay_out_lines(install, 5);
  {
    Terminal station = start(1);
    ASSERT_TRUE(start_autopost(station, {.from = "900001", .to = "900001"})) << station.dump();
    ASSERT_TRUE(station.wait_for_text("Not enough room in the posting line file ZPAY0114.DAT"))
        << station.dump();
    station.key(Key::Enter);
    ASSERT_TRUE(wait_for_text_at(station, 22, 0, kRunEndPrompt)) << station.dump();
    PostingFiles files(install.root());
    EXPECT_TRUE(files.headers("900001").empty()) << "no header without its lines";
    EXPECT_EQ(files.in_use(14), 0);
  }
  EXPECT_EQ(zpaycheck(install), kClean);

  lay_out_lines(install, 100);
  Terminal station = start(1);
  ASSERT_TRUE(run_autopost(station, {.from = "900001", .to = "900001"})) << station.dump();
  PostingFiles files(install.root());
  const std::vector<HeaderSeen> headers = files.headers("900001");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].pay.size(), 5u);
  EXPECT_DOUBLE_EQ(headers[0].gross, 740);
  EXPECT_EQ(zpaycheck(install), kClean);
}

}  // namespace
}  // namespace e2e
