// The spreadsheet's way in and out as an administrator meets it on the demo company:
// zpayexport's employee list imported by zpaykit into a fresh installation (holding
// the demo's tables) and exported again gives the same bytes, and zpaycheck finds the
// installation clean; a file as a spreadsheet saves it (byte-order mark, CR LF, quoted
// cells with commas and a line break, accented names, columns in its own order, some
// left out) adds and updates employees; a file with bad rows writes nothing and names
// every bad row with its line, column and reason; a record another station holds is
// waited for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/posting_files.h"

namespace e2e {
namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SpreadsheetTools : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }

  // A tool of build/bin/ on the demo installation, or on the one `environment` names.
  ToolRun tool(const std::string& name, std::vector<std::string> arguments,
               std::vector<EnvVar> environment = {}) {
    ProcessSpec spec = install.station(0, bin_path(name), "", std::move(environment));
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    const CommandResult result = run_command(spec);
    return {result.status.signaled ? -1 : result.status.code, result.out, result.err};
  }
  std::string export_employees(std::vector<EnvVar> environment = {}) {
    const ToolRun run = tool("zpayexport", {"employees"}, std::move(environment));
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::filesystem::path path = directory / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The row of employee `number` in an employee list, "" when it has none.
  static std::string row_of(const std::string& list, const std::string& number) {
    const size_t at = list.find("\r\n" + number + ",");
    return at == std::string::npos ? "" : list.substr(at + 2, list.find("\r\n", at + 2) - at - 2);
  }

  DialogsInstallation install{{0}};
  TempDir directory{"zpay-csv"};
};

TEST_F(SpreadsheetTools, EmployeesGoOutAndComeBackIntoAFreshInstallationUnchanged) {
  const std::string exported = export_employees();
  ASSERT_NE(row_of(exported, "900001"), "") << exported;
  // A fresh installation with the demo company's tables: pay codes, deductions, codes,
  // departments and their indexes, no employee.
  const std::filesystem::path fresh = directory / "fresh";
  ASSERT_EQ(run_command({.argv = {bin_path("zpaykit"), "install", fresh.string()}}).status,
            ExitStatus::exited(0));
  for (const char* table : {"05", "06", "09", "10", "11", "12"})
    std::filesystem::copy_file(install.root() / "DATA" / ("ZPAY01" + std::string(table) + ".DAT"),
                               fresh / "DATA" / ("ZPAY01" + std::string(table) + ".DAT"),
                               std::filesystem::copy_options::overwrite_existing);
  const std::string user = (fresh / "USER").string() + "/";
  const std::vector<EnvVar> fresh_environment = {{"AUSER", user},
                                                 {"AFILES", (fresh / "FILES").string() + "/"}};

  const std::filesystem::path file = write("employees.csv", exported);
  const int employees = static_cast<int>(std::count(exported.begin(), exported.end(), '\n')) - 1;
  ToolRun run = tool("zpaykit", {"import", "employees", file.string()}, fresh_environment);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zpaykit: imported " + file.string() + " into company 01: " + std::to_string(employees) +
                         " added, 0 updated\n");
  EXPECT_EQ(export_employees(fresh_environment), exported);
  run = tool("zpaycheck", {}, fresh_environment);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "zpaycheck: ZPAY 01: clean\n");
  // The same file again updates every employee to what it already holds.
  run = tool("zpaykit", {"import", "employees", file.string()}, fresh_environment);
  EXPECT_NE(run.out.find(": 0 added, " + std::to_string(employees) + " updated"), std::string::npos)
      << run.out;
  EXPECT_EQ(export_employees(fresh_environment), exported);
}

TEST_F(SpreadsheetTools, AFileAsASpreadsheetSavesItImports) {
  const std::string before = export_employees();
  const std::string file =
      "\xEF\xBB\xBF"
      "name,employee number,department,W.C. code,pay type,pay code 1,rate 1,hours 1\r\n"
      "\"Ren\xC3\xA9 M\xC3\xBCller, Jr.\",004711,MACH,3632,1,1,21.75,40\r\n"
      "\"Mu\xC3\xB1oz,\r\nIn\xC3\xA9s\",001001,SALES,8742,1,1,30.125,40.00\r\n";
  const ToolRun run = tool("zpaykit", {"import", "employees", write("staff.csv", file).string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(": 1 added, 1 updated\n"), std::string::npos) << run.out;
  const std::string after = export_employees();
  // The new employee: the columns the file has, the others blank or 0.
  EXPECT_EQ(row_of(after, "004711"),
            "004711,\"Ren\xC3\xA9 M\xC3\xBCller, "
            "Jr.\",1,,MACH,3632,0,0,0,0,0,0,1,21.7500,40.00,0.00,0.0000,0,0.0000,"
            "0.00,0,0.0000,0.00,0,0.0000,0,0.0000");
  // The employee on file: name (its line break a blank), department, code and slot 1
  // changed, the rate rounded to the rate decimals (4); the rest as before.
  const std::string old_row = row_of(before, "001001"), new_row = row_of(after, "001001");
  ASSERT_NE(old_row, "");
  EXPECT_EQ(
      new_row.substr(0, new_row.find(",52,")),
      "001001,\"Mu\xC3\xB1oz, In\xC3\xA9s\",1,,SALES,8742," +
          old_row.substr(old_row.find(",8810,") + 6, old_row.find(",52,") - old_row.find(",8810,") - 6));
  EXPECT_NE(new_row.find(",1,30.1250,40.00,"), std::string::npos) << new_row;
  EXPECT_EQ(new_row.substr(new_row.find(",40.00,") + 7), old_row.substr(old_row.find(",40.00,") + 7));
  // The name index follows the new names.
  const ToolRun check = tool("zpaycheck", {});
  EXPECT_EQ(check.out, "zpaycheck: ZPAY 01: clean\n");
}

TEST_F(SpreadsheetTools, AFileWithBadRowsWritesNothingAndNamesEachOne) {
  const std::string header = "employee number,name,pay type,department,pay code 1,rate 1\r\n";
  const std::string text = header +
                           "004711,Good Row,1,MACH,1,20.00\r\n"
                           "0047120,Number Too Long,1,MACH,1,20.00\r\n"
                           "004713,Unknown Pay Code,1,MACH,77,20.00\r\n"
                           "004711,Twice,1,MACH,1,20.00\r\n"
                           "004714,Thousands,1,MACH,1,\"1,250.00\"\r\n"
                           "004715,Pay Type And Department,5,NOWHERE,1,20.00\r\n"
                           "004716,Short Row,1\r\n";
  const std::filesystem::path file = write("bad.csv", text);
  const std::filesystem::path data = install.root() / "DATA";
  const std::string employees = file_text(data / "ZPAY0101.DAT"), numbers = file_text(data / "ZPAY0102.DAT"),
                    names = file_text(data / "ZPAY0103.DAT");
  for (const bool dry_run : {true, false}) {
    std::vector<std::string> arguments = {"import", "employees", file.string()};
    if (dry_run) arguments.push_back("--dry-run");
    const ToolRun run = tool("zpaykit", arguments);
    EXPECT_EQ(run.status, 1);
    const std::string f = "zpaykit: " + file.string();
    EXPECT_EQ(
        run.err,
        f + " line 3, column \"employee number\": \"0047120\" is longer than 6 characters\n" + f +
            " line 4, column \"pay code 1\": pay code 77 is not in the pay code table\n" + f +
            " line 5, column \"employee number\": employee number 004711 is on line 2 too\n" + f +
            " line 6, column \"rate 1\": \"1,250.00\" is not a number from -9999.9999 to 9999.9999 (digits, "
            "a sign and a point, without thousands separators)\n" +
            f + " line 7, column \"pay type\": 5 is no pay type: 1 to 4\n" + f +
            " line 7, column \"department\": department \"NOWHERE\" is not in the department table\n" + f +
            " line 8: 3 cells, where the header row has 6 columns\n" + f +
            ": 6 rows refused; nothing written\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(file_text(data / "ZPAY0101.DAT"), employees);
  EXPECT_EQ(file_text(data / "ZPAY0102.DAT"), numbers);
  EXPECT_EQ(file_text(data / "ZPAY0103.DAT"), names);

  const std::pair<std::string, std::string> unreadable[] = {
      {"name,number\r\nx,y\r\n", " line 1, column \"number\": no column of the employee list ("},
      {"name\r\nx\r\n", " line 1: no column \"employee number\", by which employees are found"},
      {"employee number;name\r\n004711;x\r\n", " line 1: the header row is one cell with semicolons in it"},
      // A cell is shown, not sent to the terminal: an escape sequence in it as \x1B.
      {"employee number,\x1B[31mred\r\n",
       " line 1, column \"\\x1B[31mred\": no column of the employee list ("},
      {header + "004711,\"open quote,1,MACH,1,20.00\r\n", " line 2: a quote inside a cell"},
      {"", " holds no header row; nothing written"},
  };
  for (const auto& [content, line] : unreadable) {
    const ToolRun run = tool("zpaykit", {"import", "employees", write("odd.csv", content).string()});
    EXPECT_EQ(run.status, 1) << content;
    EXPECT_NE(run.err.find("zpaykit: " + (directory / "odd.csv").string() + line), std::string::npos)
        << run.err;
  }
  EXPECT_EQ(file_text(data / "ZPAY0101.DAT"), employees);
}

// The pay code and deduction lists hold the demo's tables (kit/src/demo.toml): the
// switches that a pay code's prompts name are Y, the others N.
TEST_F(SpreadsheetTools, PayCodesAndDeductionsAreTheDemosTables) {
  const ToolRun pay_codes = tool("zpayexport", {"paycodes"});
  ASSERT_EQ(pay_codes.status, 0) << pay_codes.err;
  EXPECT_EQ(
      pay_codes.out.substr(0, pay_codes.out.find("\r\n")),
      "pay code,description,work order and job,department,time in and out,hours,units (class),rate,unit rate,"
      "tip amount (flat rate),W.C. code,union,hours times rate,base rate,hours kind,linked deduction,"
      "default rate,default units,default unit rate");
  EXPECT_NE(pay_codes.out.find("\r\n1,Regular,Y,Y,Y,Y,N,Y,N,N,Y,N,Y,,0,0,0.0000,0.00,0.0000\r\n"),
            std::string::npos)
      << pay_codes.out;
  EXPECT_NE(pay_codes.out.find("\r\n8,Uniform allowance,N,N,N,N,N,Y,N,N,N,N,N,,6,7,25.0000,0.00,0.0000\r\n"),
            std::string::npos);
  EXPECT_NE(pay_codes.out.find("\r\n10,Union shift,Y,Y,Y,Y,N,Y,N,N,Y,Y,Y,N,0,0,22.5000,0.00,0.0000\r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(pay_codes.out.begin(), pay_codes.out.end(), '\n'), 1 + 11);
  const ToolRun deductions = tool("zpayexport", {"deductions"});
  ASSERT_EQ(deductions.status, 0) << deductions.err;
  EXPECT_EQ(deductions.out.substr(0, deductions.out.find("\r\n", deductions.out.find("\r\n3,") + 2)),
            "deduction,description,calculation code 1,amount 1,calculation code 2,amount 2\r\n"
            "1,Federal withholding,1,0.0000,0,0.0000\r\n"
            "2,State withholding,1,0.0000,0,0.0000\r\n"
            "3,Social security,1,0.0000,1,0.0000");
  EXPECT_NE(deductions.out.find("\r\n4,Medical insurance,0,45.0000,0,120.0000\r\n"), std::string::npos);
  EXPECT_EQ(std::count(deductions.out.begin(), deductions.out.end(), '\n'), 1 + 8);
}

// A record another station holds is waited for: as Post Payroll holds the employee it
// posts, and the posting it adds a line to. The list is not finished while the record
// is held, and is the whole list once it is free.
TEST_F(SpreadsheetTools, TheListsWaitForARecordAnotherStationHolds) {
  {
    Terminal station(install.station(0, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(run_autopost(station, AutopostChoice{.from = "001001", .to = "001010"})) << station.dump();
  }
  struct Case {
    const char* list;
    int16_t file;
    int32_t record;   // 0: employee 001003's record
    const char* row;  // a row the whole list has
  };
  const Case cases[] = {{"employees", payroll::file_number::kEmployees, 0, "\r\n001003,"},
                        {"postings", payroll::file_number::kHeaders, 1, "\r\n2026-12-18,001001,"}};
  for (const Case& c : cases) {
    const ToolRun whole = tool("zpayexport", {c.list});
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_NE(whole.out.find(c.row), std::string::npos) << whole.out;
    HeldRecord held =
        c.record == 0 ? HeldRecord(install.root(), "001003") : HeldRecord(install.root(), c.file, c.record);
    ASSERT_TRUE(held.held()) << c.list;
    const std::filesystem::path list = directory / (std::string(c.list) + ".csv");
    ProcessSpec spec = install.station(0, bin_path("zpayexport"), c.list);
    spec.argv.insert(spec.argv.end(), {"--output", list.string()});
    Terminal exporting(spec);
    EXPECT_EQ(exporting.wait_for_exit(std::chrono::milliseconds(500)), std::nullopt) << c.list << " waits";
    held.release();
    ASSERT_EQ(exporting.wait_for_exit(), ExitStatus::exited(0)) << exporting.dump();
    EXPECT_EQ(file_text(list), whole.out) << c.list;
  }
}

TEST_F(SpreadsheetTools, WrongArgumentsGetOneLineAndStatusTwo) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "zpayexport: which list: postings, employees, paycodes or deductions (zpayexport --help)\n"},
      {{"staff"}, "zpayexport: no list staff: postings, employees, paycodes or deductions\n"},
      {{"postings", "--from", "2026-02-30"},
       "zpayexport: --from: \"2026-02-30\" is no day of the calendar\n"},
      {{"employees", "--to", "2026-12-18"},
       "zpayexport: --from, --to and --employees choose postings only\n"},
      {{"postings", "--employees", "1-2-3-4567890"},
       "zpayexport: --employees takes FROM-TO, two employee numbers of at most 6 characters, not "
       "\"1-2-3-4567890\"\n"},
  };
  for (const auto& [arguments, line] : cases) {
    const ToolRun run = tool("zpayexport", arguments);
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_EQ(run.err, line);
    EXPECT_EQ(run.out, "");
  }
  const ToolRun missing = tool("zpaykit", {"import", "employees", (directory / "none.csv").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "zpaykit: " + (directory / "none.csv").string() + " cannot be read\n");
  // A station running on the import's console holds its undo journal: nothing is
  // written without one.
  {
    Terminal station(install.station(0, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(wait_for_text_at(station, 22, 0, kAutopostPrompt)) << station.dump();
    const std::filesystem::path file = write("one.csv", "employee number,name\r\n004711,Someone\r\n");
    const ToolRun held = tool("zpaykit", {"import", "employees", file.string()});
    EXPECT_EQ(held.status, 2);
    EXPECT_EQ(held.err,
              "zpaykit: the undo journal of console 0 cannot be opened (does a station run there?): "
              "nothing written; TERMNO chooses another console\n");
    EXPECT_EQ(row_of(export_employees(), "004711"), "");
    EXPECT_EQ(tool("zpaykit", {"import", "employees", file.string()}, {{"TERMNO", "5"}}).status, 0);
    EXPECT_NE(row_of(export_employees(), "004711"), "");
  }
  // A file of the company that is not there is named in the one line.
  std::filesystem::remove(install.root() / "DATA" / "ZPAY0114.DAT");
  const ToolRun unreadable = tool("zpayexport", {"postings"});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.err,
            "zpayexport: the payroll files of company 01 cannot be opened: status 1 at location 102 "
            "(ZPAY0114.DAT)\n");
  EXPECT_EQ(tool("zpayexport", {"employees", "--company", "02"}).status, 2);
}

// Each employee the import writes is one change of the undo journal: an import killed
// while it writes leaves every employee either as it was or as the file has it, never
// half written, once the next program that opens the files has rolled back what the
// dead import left; the same file imported again then finishes the work.
TEST(SpreadsheetImportKilled, LeavesEveryEmployeeOldOrNewAndTheFileAgainFinishesIt) {
  DialogsInstallation install({0}, {"--employees", "5000"});
  ASSERT_EQ(install.error(), "");
  TempDir directory{"zpay-csv"};
  const auto run = [&](std::vector<std::string> arguments) {
    ProcessSpec spec = install.station(0, bin_path(arguments[0]), "");
    spec.argv.insert(spec.argv.end(), arguments.begin() + 1, arguments.end());
    return run_command(spec);
  };
  const std::string before = run({"zpayexport", "employees"}).out;
  // Every employee renamed: the name index changes with each one.
  std::string renamed;
  std::istringstream rows(before);
  for (std::string line; std::getline(rows, line);) {
    const size_t comma = line.find(',');
    // The demo's names are "Last, First", in quotes.
    renamed += renamed.empty() ? line + "\n"
                               : line.substr(0, comma) + ",Renamed " + line.substr(0, comma) +
                                     line.substr(line.find(',', line.find('"', comma + 2) + 1)) + "\n";
  }
  const std::filesystem::path file = directory / "renamed.csv";
  std::ofstream(file, std::ios::binary) << renamed;
  {
    ProcessSpec spec = install.station(0, bin_path("zpaykit"), "");
    spec.argv.insert(spec.argv.end(), {"import", "employees", file.string()});
    Terminal importing(spec);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    importing.send_signal(SIGKILL);
    importing.wait_for_exit();
  }
  // A header row alone: the import opens the files, which rolls back the dead one's
  // journal, and writes nothing.
  const std::filesystem::path header_only = directory / "header.csv";
  std::ofstream(header_only, std::ios::binary) << renamed.substr(0, renamed.find('\n') + 1);
  const CommandResult recovered = run({"zpaykit", "import", "employees", header_only.string()});
  ASSERT_EQ(recovered.status, ExitStatus::exited(0)) << recovered.err;
  EXPECT_EQ(run({"zpaycheck"}).out, "zpaycheck: ZPAY 01: clean\n");
  const std::string after_kill = run({"zpayexport", "employees"}).out;
  std::istringstream old_rows(before), new_rows(renamed), rows_now(after_kill);
  int old_count = 0, new_count = 0;
  for (std::string was, wanted, now; std::getline(old_rows, was) && std::getline(new_rows, wanted);) {
    ASSERT_TRUE(static_cast<bool>(std::getline(rows_now, now)));
    if (!now.empty() && now.back() == '\r') now.pop_back();
    if (!was.empty() && was.back() == '\r') was.pop_back();
    if (!wanted.empty() && wanted.back() == '\r') wanted.pop_back();
    if (now == was)
      ++old_count;
    else if (now == wanted)
      ++new_count;
    else
      ADD_FAILURE() << "neither as it was nor as the file has it: " << now;
  }
  std::printf("killed import: %d employees as they were, %d as the file has them\n", old_count - 1,
              new_count);
  const CommandResult again = run({"zpaykit", "import", "employees", file.string()});
  ASSERT_EQ(again.status, ExitStatus::exited(0)) << again.err;
  // The rows kept their CR LF: the renamed file is the list as the import leaves it.
  const std::string finished = run({"zpayexport", "employees"}).out;
  EXPECT_TRUE(finished == renamed) << "the list after the second import differs from the file ("
                                   << finished.size() << " and " << renamed.size() << " bytes)";
  EXPECT_EQ(run({"zpaycheck"}).out, "zpaycheck: ZPAY 01: clean\n");
}

}  // namespace
}  // namespace e2e
