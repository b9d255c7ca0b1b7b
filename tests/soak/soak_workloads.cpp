// The soak's workloads (see soak_workloads.h).
#include "tests/soak/soak_workloads.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "tests/soak/soak_accounting.h"

namespace soak {
namespace {

std::string station_setup_round(Station& station) {
  e2e::Terminal& terminal = station.terminal();
  char console[3];
  std::snprintf(console, sizeof console, "%02d", station.console());
  terminal.type("S\r");
  // Another station in setup holds the configuration file: this one waits, saying so.
  if (std::string failed = station.wait_for_text(std::string("Station setup of console ") + console,
                                                 "the station setup screen");
      !failed.empty()) {
    return failed;
  }
  for (int field = 0; field < e2e::kStationFields - 1; ++field) {
    if (!e2e::wait_for_cursor(terminal, {11 + field, 31}, kScreenWait))
      return station.failure("field " + std::to_string(field));
    terminal.key(e2e::Key::Enter);
  }
  if (!e2e::wait_for_cursor(terminal, {14, 31}, kScreenWait)) return station.failure("the date of the day");
  char date[9];
  std::uniform_int_distribution<int> month(1, 12), day(1, 28), year(20, 29);
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", month(station.random()), day(station.random()),
                year(station.random()));
  terminal.key(e2e::Key::F7);
  terminal.type(date);
  terminal.key(e2e::Key::Enter);
  e2e::accept_fields(terminal, e2e::kPrinterFields);
  if (std::string failed = station.wait_for_prompt(e2e::kMainMenuPrompt, "the main menu after setup");
      !failed.empty()) {
    return failed;
  }
  station.log("date " + std::to_string(station.console()) + " " + date);
  return "";
}

// Autopost Payroll over a small range of employees for one of four posting dates, with
// daily lines or not: the run ends at its continue prompt, and Q goes back to the
// payroll menu. Other stations post the same employees and dates at the same time;
// each employee must end with one header per date (zpaycheck afterwards).
std::string autopost_round(Station& station) {
  e2e::Terminal& terminal = station.terminal();
  if (std::string failed = station.wait_for_prompt("Select- Quit,Autopost:", "the autopost menu");
      !failed.empty()) {
    return failed;
  }
  static const char* const kDates[] = {"12.04.26", "12.11.26", "12.18.26", "12.31.26"};
  const char* date = kDates[station.random()() % 4];
  std::uniform_int_distribution<int> first(0, 30);
  const int from = 1001 + first(station.random());
  char range[32];
  std::snprintf(range, sizeof range, "%06d\r%06d\r", from, from + kAutopostRangeSize - 1);
  terminal.type("A\r");
  if (!e2e::wait_for_cursor(terminal, {4, 32}, kScreenWait))
    return station.failure("the first field of autopost");
  terminal.type(range);
  for (int field = 0; field < 9; ++field) terminal.key(e2e::Key::Enter);
  for (int pay_type = 0; pay_type < 4; ++pay_type)
    terminal.type(station.random()() % 2 ? "Y\rY\r" : "Y\rN\r");
  terminal.type(std::string(date) + "\rB\r\r\r");
  if (!e2e::wait_for_text_at(terminal, 22, 60, "ARE YOU SURE", kScreenWait))
    return station.failure("the confirmation");
  std::vector<std::string> employees;
  for (int employee = from; employee < from + kAutopostRangeSize; ++employee) {
    char number[12];
    std::snprintf(number, sizeof number, "%06d", employee);
    employees.push_back(number);
  }
  station.set_doing(employees);
  terminal.type("Y\r");
  const auto run_ended = [](const e2e::Terminal& t) {
    return t.find_text("Touch any key").has_value() ||
           t.row(22).rfind("Please Enter RTN To Continue:", 0) == 0;
  };
  if (station.kill_point(kAutopostPosting, [&](const e2e::Terminal& t) {
        // The run form shows each employee as the run takes it up.
        const std::string posting = t.row(19);
        const size_t at = posting.find("Posting Employee:");
        const bool started =
            at != std::string::npos && posting.find_first_not_of(' ', at + 17) < posting.find("Posted:");
        return started && !run_ended(t) ? kAutopostPosting : "";
      }))
    return kKilledAtKillPoint;
  // A file too full for the next employee ends the run with its message first.
  bool message = false;
  const bool ended = terminal.wait_for(
      [&] {
        message = terminal.find_text("Touch any key").has_value();
        return message || terminal.row(22).rfind("Please Enter RTN To Continue:", 0) == 0;
      },
      kScreenWait);
  if (ended) station.moment_done(kAutopostPosting);
  if (ended && message) {
    terminal.wait_for_quiet();
    terminal.type(" ");
  }
  if (std::string failed = station.wait_for_prompt("Please Enter RTN To Continue:", "the end of the run");
      !failed.empty()) {
    return failed;
  }
  station.log("autopost " + std::to_string(station.console()) + " " + date + " " + std::to_string(from));
  station.set_doing({});
  terminal.type("\r");
  if (std::string failed = station.wait_for_prompt("Select- Quit,Autopost:", "the autopost menu again");
      !failed.empty()) {
    return failed;
  }
  terminal.type("Q\r");
  return "";
}

// After an audit's dialog: the sort and the device, when the audit selected lines
// (none yet when no station has posted): a report file of this console in the
// installation's folder, emptied if an earlier round left it. Then the program's menu.
std::string print_to_file(Station& station, const std::string& menu, const char* report) {
  e2e::Terminal& terminal = station.terminal();
  bool device = false;
  const auto device_or_menu = [&](const e2e::Terminal& t) {
    return t.row(22).find("Select- Screen,Printer") != std::string::npos || t.row(22).rfind(menu, 0) == 0;
  };
  // The sort's status line, once it shows, is the kill point of the sort; it ends when
  // the audit asks for the device (or, without keys, at the menu).
  bool sort_seen = false;
  const auto sorting = [&](const e2e::Terminal& t) {
    return t.find_text("SORT Ver.").has_value() && !device_or_menu(t);
  };
  const bool shown = terminal.wait_for(
      [&] {
        if (!sort_seen && sorting(terminal)) return sort_seen = true;
        device = terminal.row(22).find("Select- Screen,Printer") != std::string::npos;
        return device_or_menu(terminal);
      },
      kScreenWait);
  if (shown && sort_seen) {
    if (station.kill_point(kSort, [&](const e2e::Terminal& t) { return sorting(t) ? kSort : ""; }))
      return kKilledAtKillPoint;
    if (!terminal.wait_for([&] { return device_or_menu(terminal); }, kScreenWait))
      return station.failure(std::string("the device or the menu after the sort of the ") + report);
    station.moment_done(kSort);
    device = terminal.row(22).find("Select- Screen,Printer") != std::string::npos;
  }
  if (!shown) return station.failure(std::string("the device or the menu after the ") + report);
  if (device) {
    char file[16];
    std::snprintf(file, sizeof file, "%s%02d.TXT", report, station.console());
    terminal.type(std::string("F\r") + file + "\r");
    // The question whether to empty the file of an earlier round, or the menu.
    bool exists = false;
    const bool answered = terminal.wait_for(
        [&] {
          exists = terminal.row(22).find("File already exists") != std::string::npos;
          return exists || terminal.row(22).rfind(menu, 0) == 0;
        },
        kScreenWait);
    if (!answered) return station.failure(std::string("the printing of the ") + report);
    if (exists) terminal.type("Y\r");
    if (station.kill_point(kAuditPrinting, [&](const e2e::Terminal& t) {
          return t.row(22).rfind(menu, 0) != 0 && t.row(22).find("File already exists") == std::string::npos
                     ? kAuditPrinting
                     : "";
        }))
      return kKilledAtKillPoint;
    // Printing every posting line of a long soak takes a while.
    if (!e2e::wait_for_text_at(terminal, 22, 0, menu, kPrintWait))
      return station.failure("the menu after the audit");
    station.moment_done(kAuditPrinting);
    station.log(std::string("audit ") + std::to_string(station.console()) + " " + report);
  }
  return station.wait_for_prompt(menu, "the menu after the audit");
}

std::string print_audit(Station& station, const std::string& menu, const char* report) {
  if (std::string failed = print_to_file(station, menu, report); !failed.empty()) return failed;
  station.terminal().type("Q\r");
  return "";
}

// Post Payroll: one hour of vacation (pay code 7: the work date, the hours, the rate)
// for one of the demo's employees 910001 to 910006, in a new posting or one that is
// there; an employee another station holds is answered with the lock status, and the
// station goes back.
std::string post_payroll_round(Station& station) {
  e2e::Terminal& terminal = station.terminal();
  const std::string menu = "Select- Quit,Pay,Deduction,Turn Sure Off,Status Off:";
  if (std::string failed = station.wait_for_prompt(menu, "the Post Payroll menu"); !failed.empty())
    return failed;
  const e2e::Position date{2, 16}, employee{2, 37}, source{3, 10}, pay_code{8, 3};
  terminal.type("P\r");
  if (!e2e::wait_for_cursor(terminal, date, kScreenWait)) return station.failure("the posting date");
  terminal.type("\r");
  if (!e2e::wait_for_cursor(terminal, employee, kScreenWait)) return station.failure("the employee");
  char number[12];
  std::snprintf(number, sizeof number, "%06d",
                kFirstPostPayrollEmployee + static_cast<int>(station.random()() % kPostPayrollEmployees));
  station.set_doing({number});
  terminal.type(std::string(number) + "\r");
  bool held = false;
  const auto at = [&](e2e::Position p) {
    return terminal.cursor().row == p.row && terminal.cursor().col == p.col;
  };
  // The cursor passes the fields as the posting is shown: what the station waits at is
  // where it stands once the screen is quiet.
  const auto settled = [&] {
    held = terminal.find_text("Record in use at another station").has_value();
    return held || at(source) || at(pay_code);
  };
  // One screen wait in all: a station whose screen never settles fails within it (the
  // tries are for a screen still drawing when it first looked settled).
  bool answered = false;
  const auto give_up = std::chrono::steady_clock::now() + kScreenWait;
  for (int tries = 0; !answered && tries < 100 && std::chrono::steady_clock::now() < give_up; ++tries) {
    const auto left =
        std::chrono::duration_cast<e2e::milliseconds>(give_up - std::chrono::steady_clock::now());
    answered = terminal.wait_for(settled, std::max(left, e2e::milliseconds(1))) &&
               terminal.wait_for_quiet() && settled();
  }
  if (!answered) return station.failure("the posting of " + std::string(number));
  if (held) {
    terminal.type(" ");
    station.set_doing({});
  } else {
    if (at(source)) {
      terminal.type("\r\r");
      if (!terminal.wait_for_text("ARE YOU SURE", kScreenWait)) return station.failure("the new posting");
      terminal.type("Y\r");
      if (!e2e::wait_for_cursor(terminal, pay_code, kScreenWait))
        return station.failure("the first pay code");
    }
    // A line file that is full (a long soak fills it) ends the entry with its message:
    // the line is not posted and not logged.
    bool full = false;
    const auto reached = [&](e2e::Position field) {
      return terminal.wait_for(
          [&] {
            full = terminal.find_text("The posting line file is full").has_value();
            return full || at(field);
          },
          kScreenWait);
    };
    const struct {
      e2e::Position field;
      const char* text;
    } line[] = {{pay_code, "7\r"}, {{8, 8}, "\r"}, {{8, 37}, "1\r"}, {{8, 46}, "\r"}, {{8, 78}, "Y\r"}};
    for (const auto& item : line) {
      if (!reached(item.field)) return station.failure("the vacation line");
      if (full) break;
      terminal.type(item.text);
    }
    // The last answer posts the line; the cursor goes to the next line once it is.
    if (!full && station.kill_point(kPayLinePosting, [&](const e2e::Terminal& t) {
          const bool posted = t.cursor().row == 9 && t.cursor().col == 3;
          return !posted && t.cell(8, 78).text == "Y" ? kPayLinePosting : "";
        }))
      return kKilledAtKillPoint;
    if (!full && !reached({9, 3})) return station.failure("the line after the vacation");
    if (!full) station.moment_done(kPayLinePosting);
    if (full) {
      // The entry run ends there: back at the program's menu.
      terminal.wait_for_quiet();
      terminal.type(" ");
      station.log("full " + std::to_string(station.console()) + " " + number);
      station.set_doing({});
      if (std::string failed = station.wait_for_prompt(menu, "the Post Payroll menu after a full file");
          !failed.empty())
        return failed;
      terminal.type("Q\r");
      return "";
    } else {
      station.log("vacation " + std::to_string(station.console()) + " " + number);
      terminal.type("Q\r");
    }
    station.set_doing({});
  }
  if (!e2e::wait_for_cursor(terminal, employee, kScreenWait)) return station.failure("the employee again");
  terminal.key(e2e::Key::Up);
  if (!e2e::wait_for_cursor(terminal, date, kScreenWait)) return station.failure("the posting date again");
  terminal.key(e2e::Key::Up);
  if (std::string failed = station.wait_for_prompt(menu, "the Post Payroll menu again"); !failed.empty())
    return failed;
  terminal.type("Q\r");
  return "";
}

// An audit's menu, also after a station killed in the middle of an audit or its sort
// left its work file: the program then first prints it (to a file of its own here) or
// says that its keys are out of order (a key goes on).
std::string reach_audit_menu(Station& station, const std::string& menu) {
  e2e::Terminal& terminal = station.terminal();
  for (int answered = 0; answered < 4; ++answered) {
    std::string seen;
    const bool shown = terminal.wait_for(
        [&] {
          if (terminal.row(22).rfind(menu, 0) == 0)
            seen = "menu";
          else if (terminal.row(22).find("Select- Screen,Printer") != std::string::npos)
            seen = "device";
          else if (terminal.find_text("Touch any key"))
            seen = "message";
          return !seen.empty();
        },
        kScreenWait);
    if (!shown) break;
    if (seen == "menu") return "";
    if (!terminal.wait_for_quiet()) break;
    if (seen == "device") {
      if (std::string failed = print_to_file(station, menu, "LEFTOVR"); !failed.empty()) return failed;
    } else {
      // One key for the message: the screen still shows it until the program reads it.
      terminal.type(" ");
      if (!terminal.wait_for([&] { return !terminal.find_text("Touch any key"); }, kScreenWait)) break;
    }
  }
  return station.failure("the audit menu");
}

// The cost-center audit of every posting line, or the work order audit: the dialog
// with its defaults, the confirmation, the sort of the station's own work file.
std::string cost_center_round(Station& station) {
  const std::string menu = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
  if (std::string failed = reach_audit_menu(station, menu); !failed.empty()) return failed;
  const bool work_order = station.random()() % 2 != 0;
  e2e::Terminal& terminal = station.terminal();
  terminal.type(work_order ? "W\r" : "C\r");
  if (std::string failed = station.wait_for_text("Report Format:", "the audit dialog"); !failed.empty())
    return failed;
  terminal.type(std::string(12, '\r') + (work_order ? "Y\rY\rN\r" : ""));
  if (!e2e::wait_for_text_at(terminal, 22, 60, "ARE YOU SURE", kScreenWait))
    return station.failure("the confirmation");
  terminal.type("Y\r");
  return print_audit(station, menu, work_order ? "WORKORD" : "COSTCTR");
}

// The workers' compensation audit with its defaults.
std::string compensation_round(Station& station) {
  const std::string menu = "Select- Quit,W.C. Audit,Report:";
  if (std::string failed = reach_audit_menu(station, menu); !failed.empty()) return failed;
  e2e::Terminal& terminal = station.terminal();
  terminal.type("W\r");
  if (std::string failed = station.wait_for_text("Report Format:", "the audit dialog"); !failed.empty())
    return failed;
  terminal.type(std::string(7, '\r'));
  return print_audit(station, menu, "WCAUDIT");
}

// The payroll menu, the program chosen by its number and its driver's round, and back
// to the main menu. A program that is not built says so and the station goes back.
std::string payroll_program_round(Station& station, const PayrollProgram& program) {
  e2e::Terminal& terminal = station.terminal();
  terminal.type("P\r");
  if (std::string failed = station.wait_for_prompt(e2e::kPayrollMenuPrompt, "the payroll menu");
      !failed.empty()) {
    return failed;
  }
  const size_t before = terminal.mark();
  terminal.type(std::string(program.number) + "\r");
  bool said_not_built = false;
  const bool answered = terminal.wait_for(
      [&] {
        said_not_built = terminal.bytes_since(before).find("is not built yet") != std::string::npos;
        // A program that runs shows its own name in the header; an audit that finds a
        // work file its station left asks for the device first, or says why it does
        // not print it.
        return said_not_built ||
               terminal.row(0).find(std::string("Ver.") + program.name) != std::string::npos ||
               terminal.row(22).find("Select- Screen,Printer") != std::string::npos ||
               terminal.find_text("Touch any key").has_value();
      },
      kScreenWait);
  if (!answered) return station.failure(std::string("the start of ") + program.name);
  if (said_not_built) {
    terminal.type(" ");
  } else if (program.round == nullptr) {
    return station.failure(std::string(program.name) + " is built but the soak has no driver for it");
  } else if (std::string failed = program.round(station); !failed.empty()) {
    return failed;
  }
  if (std::string failed = station.wait_for_prompt(e2e::kPayrollMenuPrompt, "the payroll menu again");
      !failed.empty()) {
    return failed;
  }
  terminal.type("Q\r");
  return station.wait_for_prompt(e2e::kMainMenuPrompt, "the main menu after the payroll menu");
}

template <size_t kProgram>
std::string program_round(Station& station) {
  return payroll_program_round(station, payroll_programs()[kProgram]);
}

}  // namespace

const std::vector<Workload>& workloads() {
  static const std::vector<Workload> all = {{"station setup", station_setup_round},
                                            {"ZPAY10", program_round<0>},
                                            {"ZPAY11", program_round<1>},
                                            {"ZPAY13", program_round<2>},
                                            {"ZPAY14", program_round<3>}};
  return all;
}

const Workload& workload_through(const std::string& moment, std::mt19937& random) {
  const std::vector<Workload>& all = workloads();
  const auto named = [&](const char* name) -> const Workload& {
    for (const Workload& w : all)
      if (std::string(w.name) == name) return w;
    return all.front();
  };
  if (moment == kAutopostPosting) return named("ZPAY13");
  if (moment == kPayLinePosting) return named("ZPAY14");
  return named(random() % 2 ? "ZPAY10" : "ZPAY11");
}

const std::vector<PayrollProgram>& payroll_programs() {
  static const std::vector<PayrollProgram> all = {{"10", "ZPAY10", cost_center_round},
                                                  {"11", "ZPAY11", compensation_round},
                                                  {"13", "ZPAY13", autopost_round},
                                                  {"14", "ZPAY14", post_payroll_round}};
  return all;
}

std::string last_logged_date(const std::string& log_text) {
  std::istringstream lines(log_text);
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, console, date;
    if (words >> kind >> console >> date && kind == "date") last = date;
  }
  return last;
}

std::string date_digits(const std::string& date_text) {
  std::string digits;
  for (const char c : date_text) {
    if (c == '\0') break;
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  return digits;
}

}  // namespace soak
