// zpaycheck: verifies the record files and key indexes of an installation, found as the
// programs find it (AUSER, the path table, the module's data dictionary of a company).
#include <cstdio>
#include <string>

#include "kit/tool_installation.h"
#include "platform/progress_line.h"

#include "posting/posting_check.h"
#include "storage/storage_check.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"
#include "tools/installation_repair.h"
#include "tools/station_files_left.h"

namespace {

// Checks an installation from the command line, repairing it first if asked, and prints the
// findings with a summary. main reads the arguments, makes sure the installation can be found, and
// passes one CheckReport through the file check, the posting check, the station files and the
// journals. Each stage adds to that report, and its state decides whether the next one runs.
// Nothing from the report is printed until the last stage is over, when it also gives the exit
// status. Wrong arguments, a missing installation and a refused repair end the program before any
// check.
constexpr const char* kUsage =
    "usage: zpaycheck [--module CODE] [--company CC] [--repair]\n"
    "\n"
    "Checks every file named in the data dictionary CODE+CC+\"FR.DAT\" (module ZPAY and\n"
    "company 01 unless given) in the AUSER directory, each file in the directory its path\n"
    "code names in the path table UTPATHTB.DAT:\n"
    "  record files  records in use and highest record in use as counted, next-free hint\n"
    "                from 1 to capacity + 1, capacity equal to the records on disk;\n"
    "  key indexes   keys strictly ascending across the tree, every node but the root at\n"
    "                least half full, all leaves at one depth, height and root as in the\n"
    "                header, nodes in use counted, every other node marked free, and the\n"
    "                damaged flag clear;\n"
    "  each 'P' or 'S' index against its data file: every record in use has exactly\n"
    "                its key, every key names a record in use whose fields give it.\n"
    "  posting files every employee's header chain (file 01 fields 334, 335; file 13\n"
    "                fields 6, 7) and every header's pay line and deduction line chains\n"
    "                (file 13 fields 8, 9 and 10, 11; file 14 fields 6, 7): doubly linked,\n"
    "                head and tail right, each member naming its owner (field 5) and\n"
    "                carrying its employee number (field 16), headers in ascending\n"
    "                posting date, pay lines by pay code and work date, deduction lines\n"
    "                by deduction number, no record in two chains, no header or line in\n"
    "                use outside every chain (an orphan); each header's gross pay (268)\n"
    "                against its pay lines (hours x rate for amount rule Y, else the rate,\n"
    "                plus units x unit rate), net pay (269) against gross less the\n"
    "                deduction lines' amounts 1, within the control record's rounding,\n"
    "                tips (274) against its tip amounts (lines of amount rule N whose\n"
    "                pay code has entry switch 8, field 116, Y; they count in gross\n"
    "                pay only when the pay code's field 146 is Y), and no real field of\n"
    "                a header or line that holds no number;\n"
    "                and its hours by the pay code's hours kind: 264 kinds 0 and 5, 265\n"
    "                kinds 1 and 6, 266 kinds 2 and 7; hours of kinds 3, 4, 8 and 9\n"
    "                enter no total and are not checked against one;\n"
    "                each finding names the employee whose posting it belongs to\n"
    "                (employee \"001005\", odd bytes as \\xNN).\n"
    "  station files the work directory (the dictionary's last record) holds no audit\n"
    "                work file CODE+NN+\"WK.DAT\" or summary CODE+NN+\"W2.DAT\", sort job\n"
    "                WORKNN.DAT or sort file SORTDNN.DAT: each is the unfinished work of\n"
    "                console NN, and is named with it.\n"
    "The dictionary's last record is the work-directory record and names no file.\n"
    "Prints one line per problem (file, then record or node) and a summary; a dictionary\n"
    "or path table that cannot be read is the one line.\n"
    "  undo journals a journal CODE+NN+\"UJ.DAT\" in the work directory that holds an\n"
    "                unfinished change of a station that is not running.\n"
    "Without --repair nothing is written. With --repair, first, one line per repair:\n"
    "  the journals of stations that died in the middle of a change rolled back; every\n"
    "  record file's counts recounted from its records; every index the check finds\n"
    "  damaged or out of step with its data file rebuilt from the data records; orphan\n"
    "  headers and lines taken out; a posting header's totals set from its lines. Then\n"
    "  the check runs as without it. --repair refuses, with one line and status 2, while\n"
    "  a station has one of the company's files open or runs with its journal held.\n"
    "Exit status: 0 clean, 1 problems found, 2 something could not be read (the\n"
    "installation itself included: AUSER unset, a directory missing).\n";

// Returns the exit status for a refusal, so that main can print and leave in one statement. The
// line goes to stderr, apart from the findings on stdout.
int refuse(const std::string& line) {
  std::fprintf(stderr, "zpaycheck: %s\n", line.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string module = "ZPAY";
  std::string company = "01";
  bool repair = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--repair") {
      repair = true;
      continue;
    }
    // Help ends the program as soon as it is reached, so arguments after it are not looked at,
    // while a wrong one before it is still refused.
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--module" || argument == "--company") {
      // The codes become parts of file names such as CODE+CC+"FR.DAT", so their length has to be
      // exact: 4 characters for the module, 2 for the company.
      const size_t width = argument == "--module" ? 4 : 2;
      const char* what = argument == "--module" ? "a module code" : "a company code";
      if (i + 1 >= argc) {
        return refuse(argument + " needs a value: " + what + " of " + std::to_string(width) + " characters");
      }
      // The next argument is taken as the value whatever it looks like. In "--module --repair" the
      // value is "--repair", which the width test refuses because it has 8 characters, not 4.
      std::string value = argv[++i];
      if (value.size() != width) {
        return refuse(argument + " takes " + what + " of " + std::to_string(width) + " characters, not \"" +
                      value + "\"");
      }
      (argument == "--module" ? module : company) = value;
      continue;
    }
    return refuse("unknown argument " + argument + " (zpaycheck --help lists the arguments)");
  }
  // Done after the arguments are read, so --help works and a wrong argument is named even without
  // an installation.
  if (const std::string problem = kit::installation_problem("zpaycheck"); !problem.empty())
    return refuse(problem);

  // The check is no station: it keeps no journal, and without --repair writes nothing.
  storage::set_station_journal_wanted(false);
  storage::set_messages_off(true);
  // The repair has to come before the report is filled, so that the check below sees the files as
  // the repair left them. A refusal ends the program here with status 2 and without a check.
  if (repair) {
    const tools::RepairResult repaired = tools::repair_installation(module.c_str(), company.c_str());
    if (repaired.refused) return refuse("--repair: " + repaired.refusal);
    for (const std::string& line : repaired.lines) std::printf("zpaycheck: repaired: %s\n", line.c_str());
  }
  storage::CheckReport report;
  platform::ProgressLine progress;
  // Has to be set before check_installation, the first call that gets the report. The function
  // holds progress by reference, so progress must stay alive as long as files are being checked.
  report.on_file = [&](const std::string& file, int number, int count) {
    progress.update("zpaycheck: " + file + ", " + std::to_string(number) + " of " + std::to_string(count));
  };
  storage::check_installation(module.c_str(), company.c_str(), report);
  // The posting check follows chains across several files, so it runs only if the file check could
  // read everything. The two checks after it need less: they are left out only when the report
  // says the check was stopped. An unreadable file can therefore still be followed by findings
  // about station files.
  if (!report.any_unreadable()) posting::check_posting(module.c_str(), company.c_str(), report);
  if (!report.stopped()) tools::check_station_files(module.c_str(), company.c_str(), report);
  if (!report.stopped()) tools::check_journals(module.c_str(), company.c_str(), report);
  // Ends the progress line before the first finding is printed, so the two do not run into each
  // other.
  progress.finish();
  // Taken after the last stage, because each stage can still add problems or unreadable files to
  // the report.
  const int status = report.exit_status();
  for (const std::string& line : report.lines()) std::printf("%s\n", line.c_str());
  // Tested before the status, so a stopped check prints its own line without a summary that would
  // suggest the rest had been checked.
  if (report.stopped()) {
    // The one line says which file stopped the check; nothing else was looked at.
  } else if (status == 2) {
    // The problem count covers only what could be read, which is why this summary differs from the
    // one for status 1.
    std::printf("zpaycheck: %s %s: could not read everything, %d problems found\n", module.c_str(),
                company.c_str(), report.problems());
  } else if (status == 1) {
    std::printf("zpaycheck: %s %s: %d problems found\n", module.c_str(), company.c_str(), report.problems());
  } else {
    std::printf("zpaycheck: %s %s: clean\n", module.c_str(), company.c_str());
  }
  return status;
}
