// zpayexport: the payroll lists of a company as CSV for a spreadsheet (see
// tools/payroll_export.h), from the installation found as the programs find it (AUSER,
// the path table, the company's data dictionary), while stations work.
#include <cstdio>
#include <optional>
#include <string>

#include "kit/payroll_csv.h"
#include "kit/tool_installation.h"
#include "platform/progress_line.h"
#include "storage/undo_journal.h"
#include "tools/payroll_export.h"

namespace {

// Reads the command line of the export, opens the output and leaves the work to
// tools::export_list. main collects the list name, company, output and ranges into an ExportChoice
// and a few locals, and tests how they fit together only after the loop, since options may come in
// any order. The output file is created once the arguments and the installation have passed. CSV
// goes to the file or stdout, while messages from refuse and the closing note go to stderr.
constexpr const char* kUsage =
    "usage: zpayexport LIST [--company CC] [--output FILE]\n"
    "       zpayexport postings [--from DATE] [--to DATE] [--employees FROM-TO] ...\n"
    "\n"
    "Writes a list of company CC (01 unless given) of the installation in AUSER as CSV\n"
    "(RFC 4180: a header row, CR LF, fields quoted where needed; UTF-8; dates\n"
    "YYYY-MM-DD; numbers with a point and their decimals) to FILE or the standard output.\n"
    "Nothing is written into the installation; stations may work meanwhile (a record\n"
    "another station holds is waited for).\n"
    "  postings    one row per posting line: its posting's date, the employee's number\n"
    "              and name, department, work order, job, W.C. code, union, kind (pay or\n"
    "              deduction), code and its description, work date, time in and out,\n"
    "              hours (decimal), units, rate, unit rate, base, unit and line amounts\n"
    "              (pay lines), amounts 1 and 2 (deduction lines), line code, the\n"
    "              posting's source, closed flag and whether it is voided. A pivot of the\n"
    "              rows that are not voided gives the audits' totals. --from and --to\n"
    "              choose posting dates (YYYY-MM-DD or MM/DD/YY, both included),\n"
    "              --employees a range of employee numbers (001000-001999).\n"
    "  employees   every employee in number order with the columns zpaykit import\n"
    "              employees reads back: number, name, pay type, status, department,\n"
    "              W.C. code, union, selections, periods per year, first work day and\n"
    "              the five standing pay slots (pay code, rate, hours; units, unit rate).\n"
    "  paycodes    every pay code: its number, text, entry switches, hours kind, linked\n"
    "              deduction and default rate, units and unit rate.\n"
    "  deductions  every deduction: its number, text, calculation codes and amounts.\n"
    "Exit status: 0 written, 2 something could not be read or written (the installation\n"
    "itself included: AUSER unset, a directory missing), or a wrong argument.\n";

// Gives back status 2 for main to return. It must not print to stdout, which may be carrying the
// CSV.
int refuse(const std::string& line) {
  std::fprintf(stderr, "zpayexport: %s\n", line.c_str());
  return 2;
}

// Pads with blanks to the 6 characters that postings compares, so "1005" becomes "1005" and two
// blanks. resize would cut a longer number without a word, so the caller checks the length first.
std::string padded_number(std::string number) {
  number.resize(6, ' ');
  return number;
}

}  // namespace

int main(int argc, char** argv) {
  // The export only reads: it is no station, keeps no undo journal and rolls none back.
  storage::set_station_journal_wanted(false);
  tools::ExportChoice choice;
  std::string company = "01";
  // Empty means standard output; only a file opened here is closed here.
  std::optional<std::string> output;
  // Remembers that a range was given, because the list name may come after it and the two can be
  // compared only at the end.
  bool range_options = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Anything that does not start with two dashes is taken as a list name, so "-x" is refused as
    // an unknown list.
    if (argument.rfind("--", 0) != 0) {
      if (!choice.list.empty()) return refuse("one list at a time: " + choice.list + " and " + argument);
      if (argument != "postings" && argument != "employees" && argument != "paycodes" &&
          argument != "deductions")
        return refuse("no list " + argument + ": postings, employees, paycodes or deductions");
      choice.list = argument;
      continue;
    }
    if (argument != "--company" && argument != "--output" && argument != "--from" && argument != "--to" &&
        argument != "--employees")
      return refuse("unknown argument " + argument + " (zpayexport --help lists the arguments)");
    if (i + 1 >= argc) return refuse(argument + " needs a value");
    const std::string value = argv[++i];
    if (argument == "--company") {
      if (value.size() != 2)
        return refuse("--company takes a company code of 2 characters, not \"" + value + "\"");
      company = value;
    } else if (argument == "--output") {
      output = value;
    } else if (argument == "--employees") {
      // The first dash divides the range. In "001000-001999" it stands at 6 and leaves 13 - 6 - 1
      // = 6 characters for the second number. An empty FROM becomes six blanks, the same as the
      // default lower end.
      const size_t dash = value.find('-');
      if (dash == std::string::npos || dash > 6 || value.size() - dash - 1 > 6)
        return refuse("--employees takes FROM-TO, two employee numbers of at most 6 characters, not \"" +
                      value + "\"");
      choice.from_employee = padded_number(value.substr(0, dash));
      choice.to_employee = padded_number(value.substr(dash + 1));
      range_options = true;
    } else {
      std::string problem;
      const std::optional<int32_t> day = kit::day_number_of(value, problem);
      // Day 0 is refused along with unreadable dates, because the export gives date 0 to lines
      // that have no posting.
      if (!day || *day == 0)
        return refuse(argument + ": " + (problem.empty() ? "a date is needed" : problem));
      (argument == "--from" ? choice.from_date : choice.to_date) = *day;
      range_options = true;
    }
  }
  if (choice.list.empty())
    return refuse("which list: postings, employees, paycodes or deductions (zpayexport --help)");
  if (range_options && choice.list != "postings")
    return refuse("--from, --to and --employees choose postings only");
  // Comes before fopen, so a missing installation does not empty an existing output file.
  if (const std::string problem = kit::installation_problem("zpayexport"); !problem.empty())
    return refuse(problem);

  std::FILE* out = stdout;
  if (output) {
    // Binary mode keeps the CR LF line ends as they are on platforms that translate text files.
    out = std::fopen(output->c_str(), "wb");
    if (out == nullptr) return refuse(*output + " cannot be created");
  }
  platform::ProgressLine progress;
  const std::string problem = tools::export_list(
      company, choice, out, [&](const std::string& how_far) { progress.update("zpayexport: " + how_far); });
  progress.finish();
  // fclose stands before the test of problem, so the file is closed even when the export failed.
  // Its own error is reported only if there is no earlier one, which would say more about the
  // cause.
  if (output && std::fclose(out) != 0 && problem.empty()) return refuse(*output + " cannot be written");
  if (!problem.empty()) return refuse(problem);
  if (output)
    std::fprintf(stderr, "zpayexport: %s of company %s written to %s\n", choice.list.c_str(), company.c_str(),
                 output->c_str());
  return 0;
}
