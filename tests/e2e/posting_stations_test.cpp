// Autopost Payroll on several stations at once (separate processes on their own
// consoles and terminals, one company): two runs of the same selection post every
// employee once, skipping the one a third station holds, which form 12 shows; a station
// killed in the middle of its run leaves at most the employee it was posting for
// zpaycheck to name, while another station goes on, and a new run completes the rest.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files/file_service.h"
#include "payroll/record_fields.h"
#include "tests/e2e/posting_files.h"
#include "values/calendar.h"

namespace e2e {
namespace {

const int32_t kFriday = values::date_to_days("12.18.26");

CommandResult zpaycheck(const DialogsInstallation& install) {
  return run_command(install.station(0, bin_path("zpaycheck"), ""));
}

// Each selected employee (empty status, within the range) has exactly one header of the
// date with no line twice; the others have none. "" or what is wrong.
std::string posted_once(PostingFiles& files, const std::string& last, const std::set<std::string>& left_out) {
  std::string wrong;
  for (const auto& [number, status] : files.employees()) {
    const bool selected = status == " " && number <= last && left_out.count(number) == 0;
    const std::vector<HeaderSeen> headers = files.headers_of_date(number, kFriday);
    if (headers.size() != (selected ? 1u : 0u)) {
      wrong += number + " has " + std::to_string(headers.size()) + " headers of the date\n";
      continue;
    }
    if (!selected) continue;
    std::set<std::string> keys;
    for (const LineSeen& l : headers[0].pay)
      if (!keys.insert("P" + std::to_string(l.code) + "/" + std::to_string(l.date)).second)
        wrong += number + ": pay code " + std::to_string(l.code) + " twice on one day\n";
    for (const LineSeen& l : headers[0].deductions)
      if (!keys.insert("D" + std::to_string(l.code) + "/" + l.department + "/" +
                       std::to_string(l.union_number))
               .second)
        wrong += number + ": deduction " + std::to_string(l.code) + " twice\n";
  }
  return wrong;
}

TEST(AutopostStations, TwoRunsAtOncePostEveryoneOnceAndSkipWhomAThirdHolds) {
  DialogsInstallation install({1, 2}, {"--employees", "300"});
  ASSERT_EQ(install.error(), "");
  // The third station: this process holds employee 900005's record, as a station
  // posting it by hand does.
  HeldRecord held(install.root(), "900005");
  ASSERT_TRUE(held.held());
  Terminal one(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  Terminal two(install.station(2, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  const AutopostChoice choice{.from = "", .to = "900005"};
  ASSERT_TRUE(start_autopost(one, choice)) << one.dump();
  ASSERT_TRUE(start_autopost(two, choice)) << two.dump();
  for (Terminal* station : {&one, &two}) {
    ASSERT_TRUE(wait_for_text_at(*station, 22, 0, kRunEndPrompt, milliseconds(60000))) << station->dump();
    // Form 12: the held employee, the last one of the range, is skipped, never posted.
    const std::string skipped = station->row(20);
    EXPECT_EQ(station->row(19).find("last posted: 900005"), std::string::npos) << station->dump();
    const std::smatch count = [&] {
      std::smatch m;
      std::regex_search(skipped, m, std::regex("held elsewhere: +([0-9]+)"));
      return m;
    }();
    ASSERT_FALSE(count.empty()) << station->dump();
    EXPECT_GE(std::stoi(count[1]), 1) << station->dump();
  }
  held.release();

  CommandResult check = zpaycheck(install);
  EXPECT_EQ(check.out, "zpaycheck: ZPAY 01: clean\n") << check.err;
  PostingFiles files(install.root());
  EXPECT_EQ(posted_once(files, "900005", {"900005"}), "");
}

// The employee a finding of zpaycheck is about, by the record it names.
std::set<std::string> employees_named(PostingFiles& files, const std::string& findings) {
  std::set<std::string> named;
  const std::regex line("ZPAY01(01|13|14)\\.DAT record ([0-9]+)");
  for (auto it = std::sregex_iterator(findings.begin(), findings.end(), line); it != std::sregex_iterator();
       ++it)
    named.insert(files.number_of(std::stoi((*it)[1]), std::stoi((*it)[2])));
  return named;
}

int posted_count(const Terminal& station) {
  std::smatch m;
  const std::string row = station.row(19);
  return std::regex_search(row, m, std::regex("Posted: +([0-9]+)")) ? std::stoi(m[1]) : 0;
}

TEST(AutopostStations, AStationKilledInItsRunLeavesAtMostTheEmployeeItWasPosting) {
  DialogsInstallation install({1, 2, 3}, {"--employees", "400"});
  ASSERT_EQ(install.error(), "");
  Terminal killed(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  Terminal other(install.station(2, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  ASSERT_TRUE(start_autopost(killed, {})) << killed.dump();
  ASSERT_TRUE(killed.wait_for([&] { return posted_count(killed) >= 40; }, milliseconds(60000)))
      << killed.dump();
  ASSERT_TRUE(start_autopost(other, {.from = "900001", .to = "900013"})) << other.dump();
  ASSERT_TRUE(killed.send_signal(SIGKILL));
  ASSERT_TRUE(killed.wait_for_exit());
  ASSERT_TRUE(wait_for_text_at(other, 22, 0, kRunEndPrompt, milliseconds(60000))) << other.dump();

  std::set<std::string> named;
  {
    CommandResult check = zpaycheck(install);
    PostingFiles files(install.root());
    named = employees_named(files, check.out);
    EXPECT_LE(named.size(), 1u) << check.out;
    if (named.empty()) {
      EXPECT_EQ(check.out, "zpaycheck: ZPAY 01: clean\n");
    }
  }
  // A new run completes the others.
  Terminal again(install.station(3, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  ASSERT_TRUE(run_autopost(again, {})) << again.dump();
  CommandResult check = zpaycheck(install);
  PostingFiles files(install.root());
  const std::set<std::string> still = employees_named(files, check.out);
  EXPECT_TRUE(still.empty() || still == named) << check.out;
  EXPECT_EQ(posted_once(files, "zzzzzz", {}), "");
}

}  // namespace
}  // namespace e2e
