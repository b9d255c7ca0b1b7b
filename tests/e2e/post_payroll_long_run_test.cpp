// A long afternoon of Post Payroll in one run of the program: 5,000 pay lines of the
// uniform allowance (pay code 8, whose linked deduction 7 is computed for every line
// from the employee's deduction entries, file 16 opened and closed for it). Nothing a
// line needs may stay behind in the program's memory: the station keeps taking lines,
// and every line and its deduction are on file. The clerk types ahead, a hundred lines
// at a time, and the test waits for the header's gross on the screen after each batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

constexpr int kLines = 5000;
constexpr int kBatch = 100;

// Employee 900003 has no deduction entries: deduction 7 takes the table's 25.00 for
// every line, merged into one deduction line. Each line is typed as pay code 8, the
// work date offered, a rate of 1.00 and "Y": 1.00 of gross a line.
TEST(PostPayrollLongRun, FiveThousandLinesInOneRunOfTheProgram) {
  // 40 employees give file 14 room for 120 x 40 + 1000 = 5,800 lines.
  DialogsInstallation install({1}, {"--employees", "40"});
  ASSERT_EQ(install.error(), "");
  PostStation station(install, 1);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "900003"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.expect_at(pay_code(1), "the first line"));

  std::string batch;
  for (int i = 0; i < kBatch; ++i) batch += "8\r\r1.00\rY\r";
  int posted = 0;
  while (posted < kLines) {
    station.terminal.type(batch);
    posted += kBatch;
    // The gross of the posting (form 10, screen row 4, in the amount decimals) is the
    // number of lines.
    const std::string gross = " " + std::to_string(posted) + ".00 ";
    if (!station.terminal.wait_for([&] { return station.terminal.row(4).find(gross) != std::string::npos; },
                                   milliseconds(60000))) {
      ADD_FAILURE() << "the station stopped in the batch up to line " << posted << "\n"
                    << station.terminal.dump();
      break;
    }
  }
  if (posted == kLines) {
    ASSERT_NO_FATAL_FAILURE(station.next_employee(kLines % 13 + 1));
    ASSERT_NO_FATAL_FAILURE(station.back_to_menu());
  }

  PostingFiles files(install.root());
  const std::vector<HeaderSeen> postings = files.headers("900003");
  ASSERT_EQ(postings.size(), 1u);
  const HeaderSeen& p = postings[0];
  EXPECT_EQ(p.pay.size(), static_cast<size_t>(kLines)) << "pay lines on file";
  ASSERT_EQ(p.deductions.size(), 1u);
  EXPECT_DOUBLE_EQ(p.deductions[0].amount1, 25.0 * kLines);
  EXPECT_DOUBLE_EQ(p.gross, 1.0 * kLines);
  EXPECT_DOUBLE_EQ(p.net, 1.0 * kLines - 25.0 * kLines);
}

}  // namespace
}  // namespace e2e
