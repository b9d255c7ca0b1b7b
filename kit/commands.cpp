// The command line of zpaykit (see commands.h). Every failure is one line on the
// standard error; nothing is written before all sources compiled.
#include "kit/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/demo_company.h"
#include "kit/employee_import.h"
#include "kit/progress.h"
#include "platform/progress_line.h"
#include "kit/installation.h"
#include "kit/station_printers.h"
#include "kit/kit_sources.h"

namespace kit {
namespace {

// One entry of the command table. run_command reads the arguments by it: a name in options takes
// the argument after it as its value, a name in flags stands alone, and whatever does not begin
// with two dashes counts toward positional. --sources is in no entry because the parser accepts it
// for every command.
struct Command {
  const char* name;
  const char* usage;
  const char* help;
  std::vector<std::string> options;     // "--x" taking a value
  int positional;                       // arguments it needs
  std::vector<std::string> flags = {};  // "--x" taking none
};

// The table settles only how a command line is read and explained; what a command does is chosen
// by its name in run_command. A new entry therefore needs a branch there too: without one, the
// sources would be compiled and status 0 returned with nothing done. The limits and defaults
// quoted in the help texts are set in that code, so the two must change together.
const Command kCommands[] = {
    {"install",
     "zpaykit install DIR [--programs BINDIR] [--company CODE] [--name NAME]",
     "Writes a new installation into DIR (which must not exist): DIR/FILES/ (AFILES: messages,\n"
     "help, screen formats, default print layouts), DIR/USER/ (AUSER: configuration, application\n"
     "table, path table, company file and dictionary), the data directory with every data and\n"
     "index file of the company laid out to its capacity, and the work directory. The programs'\n"
     "path code names BINDIR (default: the build's bin/). The company is CODE (default 01)\n"
     "named NAME (default \"Company 01\").",
     {"--programs", "--company", "--name"},
     1},
    {"company",
     "zpaykit company DIR CODE NAME",
     "Adds company CODE named NAME to the installation in DIR: its company file, dictionary and\n"
     "data files, and the application table naming it for all 32 consoles.",
     {},
     3},
    {"station",
     "zpaykit station DIR --console N [--preset P [--date MM/DD/YY]] [--printer N=DEVICE ...]",
     "Writes the station record of console N (0 to 31) from a preset: pc-colour, pc-mono, ansi or\n"
     "vt52. Its date of the day is --date, or today's date. --printer sets where the console's\n"
     "printer N (0 to 5: 0 and 1 LPT1, 2 LPT2, 3 LPT3, 4 COM1, 5 COM2) prints: a file, or\n"
     "|command (--printer '1=|lp -d office'); it may be given once for each device. A variable\n"
     "of the device's name set when the station starts comes first. A bad --printer writes\n"
     "nothing, the station record neither.",
     {"--console", "--preset", "--date", "--printer"},
     1},
    {"env",
     "zpaykit env DIR",
     "Prints the lines export AUSER=..., export AFILES=... and export APROGS=... for the\n"
     "installation in DIR, for eval \"$(zpaykit env DIR)\".",
     {},
     1},
    {"demo",
     "zpaykit demo DIR [--employees N] [--seed S] [--programs BINDIR]",
     "Makes the demo installation in DIR (which must not exist) with company 01 \"Demo\n"
     "Manufacturing Co.\": departments, workers' compensation codes and unions, pay codes,\n"
     "deductions, N employees (default 25) of the four pay types and the four period kinds\n"
     "with their deduction entries, and the department totals. S (default 1) seeds the\n"
     "employees' figures. Files 13 and 14 are sized for 12 pay periods of 10 lines.",
     {"--employees", "--seed", "--programs"},
     1},
    {"import",
     "zpaykit import employees FILE.csv [--company CC] [--dry-run]",
     "Adds the employees of FILE.csv to company CC (default 01) of the installation named by\n"
     "AUSER, and updates those whose number is on file, stations running or not. The columns\n"
     "are those of zpayexport employees (the header row names them, in any order; an update\n"
     "changes only the columns the file has). Every row is checked as the screens check a\n"
     "typed value, and against the company's tables (departments, codes, unions, pay\n"
     "codes); a file with any bad row writes nothing and names each bad row with its line,\n"
     "column and reason. --dry-run checks and writes nothing. Exit status: 0 imported (or\n"
     "checked), 1 refused, 2 the file or the installation cannot be read.",
     {"--company"},
     2,
     {"--dry-run"}},
};

constexpr const char* kCommonOptions =
    "Options of every command: --sources DIR compiles the sources in DIR instead of the kit's\n"
    "own (kit/src); --help shows this text.";

// The caller picks the stream: standard output when help was asked for, standard error when the
// usage follows a mistake.
void print_usage(FILE* out) {
  std::fprintf(out, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
  std::fprintf(out, "zpaykit COMMAND --help explains a command.\n");
}

// Returns the exit status for work that failed, so a caller can write "return fail(...)".
int fail(const std::string& what) {
  std::fprintf(stderr, "zpaykit: %s\n", what.c_str());
  return 1;
}

// The counterpart of fail for a command line that cannot be accepted: status 2, and the usage line
// of the command concerned.
int wrong_usage(const Command& c, const std::string& what) {
  std::fprintf(stderr, "zpaykit %s: %s\nusage: %s\n", c.name, what.c_str(), c.usage);
  return 2;
}

// Takes decimal digits alone, so a sign, a blank or an empty text gives nullopt, as does a number
// outside low to high. For 0 to 31, "07" gives 7 while "32" and "-1" are refused.
std::optional<long> whole_number(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // At most nine digits get here, so the largest value is 999999999. It fits a 32-bit long, and
  // atol, which reports no overflow, cannot meet one.
  long v = std::atol(text.c_str());
  if (v < low || v > high) return std::nullopt;
  return v;
}

// Returns the reason for refusing, or "" when both are acceptable. "D1" passes, "d1" and "001" do
// not. The install and company commands share this check.
std::string check_company(const std::string& code, const std::string& name) {
  if (code.size() != 2 || code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
    return "a company code is two capital letters or digits, not \"" + code + "\"";
  if (code == "00") return "company code 00 stands for the defaults shared by all companies";
  if (name.empty() || name.size() > 40) return "a company name has 1 to 40 characters";
  // The test is made byte by byte, so tabs, DEL and the bytes of a UTF-8 accented letter are all
  // refused; size() above thus counts characters as well as bytes for a name that passes.
  for (unsigned char c : name)
    if (c < 0x20 || c >= 0x7F) return "a company name holds printable ASCII characters only";
  return "";
}

}  // namespace

// Finds the command, sorts its arguments into options and positional ones, and then runs the
// branch of that name. Branches leave their outcome in error and made, which are reported once at
// the end; a mistake in the command line returns at once through wrong_usage.
int run_command(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // A bare call is a mistake and gives the usage on standard error with status 2; a request for
    // help gives the same text on standard output with status 0.
    print_usage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (args[0] == c.name) command = &c;
  if (!command) {
    std::fprintf(stderr, "zpaykit: unknown command \"%s\"\n", args[0].c_str());
    print_usage(stderr);
    return 2;
  }
  std::map<std::string, std::string> options;             // the last value of each option
  std::map<std::string, std::vector<std::string>> given;  // every value, in order
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help is answered while the arguments are still being read, before their number is checked,
    // so "zpaykit station --help" works without a directory. Directly after an option that takes a
    // value, --help is that value.
    if (a == "--help" || a == "-h") {
      std::printf("usage: %s\n\n%s\n\n%s\n", command->usage, command->help, kCommonOptions);
      return 0;
    }
    // Only the presence of a flag matters, tested later with count(); the empty text is a
    // placeholder.
    if (std::find(command->flags.begin(), command->flags.end(), a) != command->flags.end()) {
      options[a] = "";
    } else if (a.rfind("--", 0) == 0) {
      // rfind with position 0 matches only at the start of the argument. An argument with a single
      // dash, apart from -h, goes to the positional ones.
      bool known = a == "--sources";
      for (const std::string& o : command->options) known = known || a == o;
      if (!known) return wrong_usage(*command, "unknown option " + a);
      if (i + 1 >= args.size()) return wrong_usage(*command, a + " needs a value");
      // The next argument is taken as it stands, even if it begins with dashes. After "--printer
      // 1=a --printer 2=b", options holds just "2=b" while given holds both in order.
      options[a] = args[++i];
      given[a].push_back(options[a]);
    } else {
      positional.push_back(a);
    }
  }
  // From here on positional has exactly the number of entries the table asks for, so the branches
  // index it without further checks.
  if (static_cast<int>(positional.size()) != command->positional)
    return wrong_usage(*command, "expects " + std::to_string(command->positional) + " argument" +
                                     (command->positional > 1 ? "s" : "") + ", got " +
                                     std::to_string(positional.size()));

  // Import is handled before the sources are compiled, as it needs none of them. It returns its
  // own status, which follows the meanings given in its help text.
  if (std::string(command->name) == "import") {
    if (positional[0] != "employees")
      return wrong_usage(*command, "imports employees, not \"" + positional[0] + "\"");
    // operator[] on the map would insert a missing option with an empty value, so count() is asked
    // first wherever a default or a later presence test depends on it.
    const std::string company = options.count("--company") ? options["--company"] : "01";
    if (company.size() != 2) return wrong_usage(*command, "--company takes a company code of 2 characters");
    const ImportRun run = import_employees(positional[1], company, options.count("--dry-run") != 0);
    // All lines of a run go to one stream: standard output for status 0, standard error otherwise.
    for (const std::string& line : run.lines)
      std::fprintf(run.status == 0 ? stdout : stderr, "zpaykit: %s\n", line.c_str());
    return run.status;
  }
  std::string error;
  // Work that takes longer than a second says how far it is, on a terminal.
  platform::ProgressLine progress;
  // The callback holds progress by reference. reporting is declared after it and is therefore
  // destroyed first, so this order of the two declarations must stay.
  ProgressReporting reporting([&](const std::string& how_far) { progress.update("zpaykit: " + how_far); });
  std::string made;  // the line that says what was made
  std::filesystem::path sources = options.count("--sources") ? options["--sources"] : ZPAY_KIT_SOURCES;
  // Every command but import compiles the sources, env included. A mistake in them ends the run
  // with status 1 before any branch has started.
  std::optional<KitSources> kit = compile_sources(sources, error);
  if (!kit) return fail(error);
  const std::string name = command->name;
  const std::filesystem::path directory = positional[0];
  std::filesystem::path programs = options.count("--programs") ? options["--programs"] : ZPAY_KIT_PROGRAMS;

  if (name == "install" || name == "company") {
    // install takes code and name from its options, company from its second and third arguments.
    // "install DIR --company 02" without --name yields the name "Company 02".
    CompanySetup company{
        name == "install" ? (options.count("--company") ? options["--company"] : "01") : positional[1],
        name == "install"
            ? (options.count("--name")
                   ? options["--name"]
                   : "Company " + (options.count("--company") ? options["--company"] : std::string("01")))
            : positional[2],
        kit->company};
    // Tested before install or add_company is called, so a bad code or name leaves the disk
    // untouched and counts as wrong usage, not as a failure.
    if (std::string bad = check_company(company.code, company.name); !bad.empty())
      return wrong_usage(*command, bad);
    error = name == "install" ? install(*kit, directory, programs, company)
                              : add_company(*kit, directory, company);
    made = name == "install"
               ? "installed in " + directory.string() + " with company " + company.code + " \"" +
                     company.name + "\""
               : "company " + company.code + " \"" + company.name + "\" added to " + directory.string();
  } else if (name == "station") {
    // A missing --console becomes an empty text here, which whole_number refuses, so the option is
    // mandatory without a test of its own.
    std::optional<long> console = whole_number(options["--console"], 0, 31);
    if (!console) return wrong_usage(*command, "--console takes a console number from 0 to 31");
    if (!options.count("--preset") && !options.count("--printer"))
      return wrong_usage(*command, "--preset or --printer is needed");
    // Every printer is read and checked before anything is written.
    std::vector<StationPrinter> printers;
    // Reads given, not options, because --printer may be repeated and options keeps just the last
    // value.
    for (const std::string& setting : given["--printer"]) {
      // The first equals sign divides the setting, so a destination may contain more of them:
      // "1=|lp -o a=b" gives printer 1 and "|lp -o a=b". Without any sign, substr returns the
      // whole text and "1" would pass as a number, hence the separate test for npos.
      const size_t equals = setting.find('=');
      std::optional<long> printer = whole_number(setting.substr(0, equals), 0, 5);
      if (equals == std::string::npos || !printer)
        return wrong_usage(*command, "--printer takes N=DEVICE with a printer number N from 0 to 5, not \"" +
                                         setting + "\"");
      printers.push_back({static_cast<int>(*printer), setting.substr(equals + 1)});
    }
    if (std::string bad = check_station_printers(printers); !bad.empty()) return wrong_usage(*command, bad);
    if (options.count("--preset")) {
      std::string date = options.count("--date") ? options["--date"] : date_of_today();
      // The default date passes through the same check as a typed one, so date_of_today must keep
      // to the form valid_date_text accepts.
      if (!valid_date_text(date))
        return wrong_usage(*command, "--date takes MM/DD/YY (19YY) or MM.DD.YY (20YY), not \"" + date + "\"");
      error = write_station(*kit, directory, static_cast<int>(*console), options["--preset"], date);
      made = "console " + std::to_string(*console) + " of " + directory.string() + " set up as " +
             options["--preset"] + ", date of the day " + date;
    }
    // Printers are set only when the station record went well or was not asked for. If this second
    // step fails, write_station has already run, and the message names just the printer error.
    if (error.empty() && !printers.empty()) {
      error = set_station_printers(directory, static_cast<int>(*console), printers);
      for (const StationPrinter& p : printers)
        made += (made.empty() ? "" : "; ") + std::string("printer ") + std::to_string(p.printer) +
                " of console " + std::to_string(*console) + " of " + directory.string() + " prints to " +
                p.destination;
    }
  } else if (name == "env") {
    std::string lines;
    // On an error nothing reaches standard output, so the shell's eval gets no partial settings.
    error = environment_lines(*kit, directory, lines);
    if (error.empty()) std::fputs(lines.c_str(), stdout);
  } else if (name == "demo") {
    // The default is given as text so that it takes the same path as a typed number.
    std::optional<long> employees =
        whole_number(options.count("--employees") ? options["--employees"] : "25", 1, 100000);
    if (!employees) return wrong_usage(*command, "--employees takes a number from 1 to 100000");
    // The upper limit is the largest number whole_number can read, and it fits the uint32_t it is
    // cast to below.
    std::optional<long> seed = whole_number(options.count("--seed") ? options["--seed"] : "1", 0, 999999999);
    if (!seed) return wrong_usage(*command, "--seed takes a whole number");
    error = make_demo(*kit, directory, programs, static_cast<int>(*employees), static_cast<uint32_t>(*seed));
    made = "demo installation in " + directory.string() + ": company 01 with " + std::to_string(*employees) +
           " employees";
  }
  // The progress line is ended before the result or the error is printed, so that the two do not
  // share a line.
  progress.finish();
  // made may be filled in even when the work failed, so error has to be looked at first.
  if (!error.empty()) return fail(error);
  // env prints the lines a shell evaluates, and nothing else.
  if (!made.empty()) std::printf("zpaykit: %s\n", made.c_str());
  return 0;
}

}  // namespace kit
