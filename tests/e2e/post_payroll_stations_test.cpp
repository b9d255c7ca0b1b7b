// Post Payroll at several stations of one company: two stations enter lines for two
// employees at once, line by line in turn; a third asks for an employee another station
// holds and is told so (the lock status, naming the employee) and asked again, and takes the employee once
// it is free. Nothing is lost or doubled: each posting holds its lines, zpaycheck is
// clean. The console that holds the employee is named whoever holds it: another Post
// Payroll, an autopost run, the CSV import; the import waiting for an employee names
// the console too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "payroll/payroll_fields.h"
#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

TEST(PostPayrollStations, TwoStationsPostForTwoEmployeesAndAThirdWaitsForItsEmployee) {
  DialogsInstallation install{{1, 2, 3}};
  ASSERT_EQ(install.error(), "");
  PostStation first(install, 1), second(install, 2), third(install, 3);
  ASSERT_NO_FATAL_FAILURE(first.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(second.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(first.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(second.accept_new_posting());
  for (int row = 1; row <= 2; ++row) {
    const std::string date = row == 1 ? "12.16.26" : "12.17.26";
    ASSERT_NO_FATAL_FAILURE(
        first.pay_line(row, {.code = "1", .date = date, .time_in = "8", .time_out = "16"}));
    ASSERT_NO_FATAL_FAILURE(
        second.pay_line(row, {.code = "1", .date = date, .time_in = "9", .time_out = "13"}));
  }

  ASSERT_NO_FATAL_FAILURE(third.start(false, "910001"));
  // The message names the employee and the console that holds it, not the employee file.
  ASSERT_TRUE(third.terminal.wait_for_text("Record in use at another station: console 1, employee 910001"))
      << third.terminal.dump();
  third.terminal.type(" ");
  ASSERT_NO_FATAL_FAILURE(third.expect_at(kEmployeeNumber, "the employee again"));

  ASSERT_NO_FATAL_FAILURE(first.next_employee(3));
  ASSERT_NO_FATAL_FAILURE(second.next_employee(3));
  // Free now: the third station finds the posting and adds a line to it.
  ASSERT_NO_FATAL_FAILURE(third.answer(kEmployeeNumber, "910001", "the employee"));
  ASSERT_NO_FATAL_FAILURE(
      third.pay_line(1, {.code = "1", .date = "12.18.26", .time_in = "8", .time_out = "12"}));
  ASSERT_NO_FATAL_FAILURE(third.next_employee(2));
  for (PostStation* station : {&first, &second, &third}) ASSERT_NO_FATAL_FAILURE(station->back_to_menu());

  const CommandResult check = run_zpaycheck(install);
  EXPECT_EQ(check.status, ExitStatus::exited(0)) << check.out << check.err;
  EXPECT_NE(check.out.find("ZPAY 01: clean"), std::string::npos) << check.out;
  PostingFiles files(install.root());
  const std::vector<HeaderSeen> one = files.headers("910001");
  const std::vector<HeaderSeen> two = files.headers("910002");
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 1u);
  ASSERT_EQ(one[0].pay.size(), 3u);
  ASSERT_EQ(two[0].pay.size(), 2u);
  const int32_t dates[] = {kWednesday, kThursday, kFriday};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(one[0].pay[k].date, dates[k]) << k;
    EXPECT_EQ(one[0].pay[k].employee_number, "910001") << k;
  }
  for (const LineSeen& l : two[0].pay) EXPECT_EQ(l.employee_number, "910002");
  EXPECT_DOUBLE_EQ(one[0].regular, 20);
  EXPECT_DOUBLE_EQ(one[0].gross, 400);  // 20 hours at 20.00
  EXPECT_DOUBLE_EQ(two[0].regular, 8);
  EXPECT_DOUBLE_EQ(two[0].gross, 144);  // 8 hours at 18.00
}

// An employee held by an autopost run (console 1) and by the CSV import (console 5) in
// the middle of their work: each waits there for a record this process holds (the
// run for the employee's posting of the week before, which its header search reads;
// the import for node 0 of the name index, in which the renamed employee's key
// changes). A Post Payroll station asking for the employee meanwhile is told which
// console holds it; once the holder has finished, the station takes the employee.
TEST(PostPayrollStations, AStationRefusedAnEmployeeNamesTheConsoleOfTheRunOrImportHoldingIt) {
  DialogsInstallation install{{1, 2}};
  ASSERT_EQ(install.error(), "");
  Terminal autopost(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  ASSERT_TRUE(run_autopost(autopost, {.from = "910001", .to = "910001", .date = "12.11.26"}))
      << autopost.dump();
  int32_t week_before = 0;
  {
    PostingFiles files(install.root());
    const std::vector<HeaderSeen> headers = files.headers("910001");
    ASSERT_EQ(headers.size(), 1u);
    week_before = headers[0].record;
  }
  const std::filesystem::path csv = install.root() / "rename.csv";
  std::ofstream(csv, std::ios::binary) << "employee number,name\r\n910001,\"Hand, Renamed\"\r\n";
  // The places are found before anything is held (posting_files.h).
  const RecordPlace employee = employee_place(install.root(), "910001");
  ProcessSpec import = install.station(5, bin_path("zpaykit"), "");
  import.argv.insert(import.argv.end(), {"import", "employees", csv.string()});

  struct Holder {
    const char* what;
    int console;
    RecordPlace waits_for;
  };
  const Holder holders[] = {
      {"autopost run", 1, record_place(install.root(), payroll::file_number::kHeaders, week_before)},
      {"import", 5, record_place(install.root(), payroll::file_number::kEmployeeNameIndex, 0)}};
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.what);
    PostStation station(install, 2);
    ASSERT_NO_FATAL_FAILURE(station.to_employee(false));
    HeldRecord waited_for(h.waits_for);
    ASSERT_TRUE(waited_for.held());
    std::optional<Terminal> importing;
    if (h.console == 1) {
      ASSERT_TRUE(start_autopost(autopost, {.from = "910001", .to = "910001"})) << autopost.dump();
    } else {
      importing.emplace(import);
    }
    Terminal& holder = importing ? *importing : autopost;
    // The holder has the employee once a read of it is refused.
    const RecordWatch watch(employee);
    ASSERT_TRUE(holder.wait_for([&] {
      if (watch.held_elsewhere()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return false;
    })) << holder.dump();

    ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910001", "the employee"));
    const std::string refused =
        "Record in use at another station: console " + std::to_string(h.console) + ", employee 910001";
    ASSERT_TRUE(station.terminal.wait_for_text(refused)) << station.terminal.dump();
    station.terminal.type(" ");
    ASSERT_NO_FATAL_FAILURE(station.expect_at(kEmployeeNumber, "the employee again"));

    waited_for.release();
    if (importing) {
      ASSERT_EQ(holder.wait_for_exit(), ExitStatus::exited(0)) << holder.dump();
    } else {
      ASSERT_TRUE(wait_for_text_at(holder, 22, 0, kRunEndPrompt)) << holder.dump();
      holder.key(Key::Enter);
      ASSERT_TRUE(wait_for_text_at(holder, 22, 0, kAutopostPrompt)) << holder.dump();
    }
    // Free now: the station takes the employee, whose posting of the date it offered
    // (the date the last run stored) is there, and is at its first line.
    ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910001", "the employee"));
    ASSERT_NO_FATAL_FAILURE(station.expect_at(pay_code(1), "the posting's first line"));
    ASSERT_NO_FATAL_FAILURE(station.next_employee(1));
    ASSERT_NO_FATAL_FAILURE(station.back_to_menu());
  }
  PostingFiles files(install.root());
  EXPECT_EQ(files.headers("910001").size(), 2u) << "the run posted the week";
  const CommandResult check = run_zpaycheck(install);
  EXPECT_NE(check.out.find("ZPAY 01: clean"), std::string::npos) << check.out << check.err;
}

// The import waits for an employee a Post Payroll station (console 2) holds, and its
// line says which console that is; once the station lets the employee go, the import
// writes it and ends.
TEST(PostPayrollStations, TheImportWaitingForAnEmployeeNamesTheConsoleThatHoldsIt) {
  DialogsInstallation install{{2}};
  ASSERT_EQ(install.error(), "");
  PostStation station(install, 2);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kSource, "the posting's source"));
  const std::filesystem::path csv = install.root() / "rename.csv";
  std::ofstream(csv, std::ios::binary) << "employee number,name\r\n910001,\"Hand, Renamed\"\r\n";
  ProcessSpec spec = install.station(5, bin_path("zpaykit"), "", {{"ZPAY_PROGRESS_AFTER_MS", "0"}});
  spec.argv.insert(spec.argv.end(), {"import", "employees", csv.string()});
  Terminal importing(spec);
  ASSERT_TRUE(importing.wait_for_text("zpaykit: waiting for employee 910001, which console 2 holds"))
      << importing.dump();
  station.terminal.key(Key::Up);  // back from the posting: the employee is let go
  ASSERT_EQ(importing.wait_for_exit(), ExitStatus::exited(0)) << importing.dump();
  EXPECT_TRUE(importing.wait_for_text("1 updated")) << importing.dump();
}

// Two processes of one console: the first holds the console's undo journal, so the
// second posts without one and says so where it opens the files; the first says
// nothing of the kind.
TEST(PostPayrollStations, ASecondProcessOfAConsoleSaysItWorksWithoutAnUndoJournal) {
  const std::string no_journal = "No undo journal: a change cut off now stays half done";
  DialogsInstallation install{{1}};
  ASSERT_EQ(install.error(), "");
  PostStation first(install, 1);
  first.terminal.watch_for([&] { return first.terminal.find_text(no_journal).has_value(); });
  ASSERT_NO_FATAL_FAILURE(first.to_employee(false));
  PostStation second(install, 1);
  second.terminal.watch_for([&] { return second.terminal.find_text(no_journal).has_value(); });
  ASSERT_NO_FATAL_FAILURE(second.to_employee(false));
  EXPECT_TRUE(second.terminal.seen()) << second.terminal.dump();
  EXPECT_FALSE(first.terminal.seen()) << first.terminal.dump();
  for (PostStation* station : {&first, &second}) ASSERT_NO_FATAL_FAILURE(station->back_to_menu());
}

}  // namespace
}  // namespace e2e
