// The payroll programs' screens for the keystroke fuzz (see program_screens.h).
#include "tests/soak/program_screens.h"

#include <algorithm>

namespace soak {
namespace {

using Wait = PathStep::Wait;

// The paths of ZPAY10 and ZPAY11 start this executable and those of ZPAY13 and ZPAY14 the next
// one; the overlay named in each path tells the two programs of an executable apart.
constexpr const char* kAuditsExecutable = "ZPAY0202.EXE";
constexpr const char* kPostingExecutable = "ZPAY0302.EXE";

// The four menu texts serve twice: as the first step of their program's paths and as the prefix
// that reach_program_menu() compares with row 22. They must therefore match the prompt from column
// 0, character by character, though a text may stop early, as Post Payroll's does after
// "Deduction,".
constexpr const char* kCostCenterMenu = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
constexpr const char* kCompensationMenu = "Select- Quit,W.C. Audit,Report:";
constexpr const char* kAutopostMenu = "Select- Quit,Autopost:";
constexpr const char* kPostPayrollMenu = "Select- Quit,Pay,Deduction,";
constexpr const char* kDevicePrompt = "Select- Screen,Printer";

// The posting date that the installation's postings have, and an employee who has one.
constexpr const char* kPostingDate = "12.22.26";
constexpr const char* kEmployee = "900001";

// Waits for the text at row 22, column 0. Empty keys type nothing, so the first step of a path
// only waits.
PathStep prompt(std::string keys, std::string text) {
  return {std::move(keys), Wait::Prompt, std::move(text), {}};
}
// For screens known by a text rather than a place: the step carries no position, so choose a text
// that the screen before it does not show.
PathStep text(std::string keys, std::string shown) {
  return {std::move(keys), Wait::Text, std::move(shown), {}};
}
// For moves between fields, where the cursor tells more than the text does. The position is row,
// then column, counted as Terminal::cursor() counts them.
PathStep cursor(std::string keys, e2e::Position at) {
  return {std::move(keys), Wait::Cursor, "", at};
}
// For screens without a fixed landmark. follow() accepts 150 ms without output, so such a step
// proves that drawing stopped, not which screen came.
PathStep quiet(std::string keys) {
  return {std::move(keys), Wait::Quiet, "", {}};
}

// Carriage returns that pass over a run of fields, leaving each as it is. The count must not be
// negative: the cast would turn it into a huge length.
std::string enters(int count) {
  return std::string(static_cast<size_t>(count), '\r');
}

// The screens, program by program. Post Payroll's go through the posting date and the
// employee to the pay or deduction lines of the posting that is there (entry starts at
// the first line); back from the first item of a line is the posting's own fields.
std::vector<ScreenPath> make_screen_paths() {
  const std::string up = e2e::key_bytes(e2e::Key::Up, e2e::Encoding::Xterm);
  // Typed in one go from the menu: "P", the date and the employee, each ended by a carriage
  // return. The step that sends it waits only for the cursor on the first line's code, so a stop
  // on the way shows up as a path not reached.
  const std::string pay = "P\r" + std::string(kPostingDate) + "\r" + kEmployee + "\r";
  const std::string deduction = "D\r" + std::string(kPostingDate) + "\r" + kEmployee + "\r";
  const e2e::Position first_code{8, 3};
  // Each path must begin with its menu prompt and no keys, because reach_program_menu() takes the
  // menu from the first step and follow() then runs that step again on the menu already shown. The
  // program name must equal the six characters program_on_screen() cuts from the header, or
  // visit() would count the station as having left its program. Program and screen together are
  // the key of the figures, so the pair must be unique.
  return {
      {"ZPAY10", "menu", kAuditsExecutable, "ZPAY1002.OVR", {prompt("", kCostCenterMenu)}},
      {"ZPAY10",
       "cost center selection",
       kAuditsExecutable,
       "ZPAY1002.OVR",
       {prompt("", kCostCenterMenu), text("C\r", "Report Format:")}},
      {"ZPAY10",
       "work order selection",
       kAuditsExecutable,
       "ZPAY1002.OVR",
       {prompt("", kCostCenterMenu), text("W\r", "Report Format:")}},
      {"ZPAY10", "listing", kAuditsExecutable, "ZPAY1002.OVR", {prompt("", kCostCenterMenu), quiet("R\r")}},
      {"ZPAY10",
       "device choice",
       kAuditsExecutable,
       "ZPAY1002.OVR",
       {prompt("", kCostCenterMenu), text("C\r", "Report Format:"), text(enters(12), "ARE YOU SURE"),
        text("Y\r", kDevicePrompt)}},
      {"ZPAY10",
       "printing on the screen",
       kAuditsExecutable,
       "ZPAY1002.OVR",
       {prompt("", kCostCenterMenu), text("C\r", "Report Format:"), text(enters(12), "ARE YOU SURE"),
        text("Y\r", kDevicePrompt), quiet("S\r")}},
      {"ZPAY10",
       "printing to a file",
       kAuditsExecutable,
       "ZPAY1002.OVR",
       {prompt("", kCostCenterMenu), text("C\r", "Report Format:"), text(enters(12), "ARE YOU SURE"),
        text("Y\r", kDevicePrompt), text("F\r", "File Name")}},
      {"ZPAY11", "menu", kAuditsExecutable, "ZPAY1102.OVR", {prompt("", kCompensationMenu)}},
      {"ZPAY11",
       "compensation selection",
       kAuditsExecutable,
       "ZPAY1102.OVR",
       {prompt("", kCompensationMenu), text("W\r", "Report Format:")}},
      {"ZPAY11",
       "listing menu",
       kAuditsExecutable,
       "ZPAY1102.OVR",
       {prompt("", kCompensationMenu), prompt("R\r", "Select- Quit,Workers' Comp,Union:")}},
      {"ZPAY11",
       "device choice",
       kAuditsExecutable,
       "ZPAY1102.OVR",
       {prompt("", kCompensationMenu), text("W\r", "Report Format:"), text(enters(7), kDevicePrompt)}},
      {"ZPAY11",
       "printing on the screen",
       kAuditsExecutable,
       "ZPAY1102.OVR",
       {prompt("", kCompensationMenu), text("W\r", "Report Format:"), text(enters(7), kDevicePrompt),
        quiet("S\r")}},
      {"ZPAY13", "menu", kPostingExecutable, "ZPAY1302.OVR", {prompt("", kAutopostMenu)}},
      {"ZPAY13",
       "employee selection",
       kPostingExecutable,
       "ZPAY1302.OVR",
       {prompt("", kAutopostMenu), cursor("A\r", {4, 32})}},
      {"ZPAY13",
       "pay types",
       kPostingExecutable,
       "ZPAY1302.OVR",
       {prompt("", kAutopostMenu), cursor("A\r", {4, 32}), quiet(enters(11))}},
      {"ZPAY13",
       "posting date",
       kPostingExecutable,
       "ZPAY1302.OVR",
       {prompt("", kAutopostMenu), cursor("A\r", {4, 32}), quiet(enters(11) + "Y\rN\rY\rN\rY\rN\rY\rN\r")}},
      {"ZPAY13",
       "deduction codes",
       kPostingExecutable,
       "ZPAY1302.OVR",
       {prompt("", kAutopostMenu), cursor("A\r", {4, 32}),
        quiet(enters(11) + "Y\rN\rY\rN\rY\rN\rY\rN\r" + kPostingDate + "\rB\r")}},
      {"ZPAY13",
       "run confirmation",
       kPostingExecutable,
       "ZPAY1302.OVR",
       {prompt("", kAutopostMenu), cursor("A\r", {4, 32}),
        text(enters(11) + "Y\rN\rY\rN\rY\rN\rY\rN\r" + kPostingDate + "\rB\r\r\r", "ARE YOU SURE")}},
      {"ZPAY14", "menu", kPostingExecutable, "ZPAY1402.OVR", {prompt("", kPostPayrollMenu)}},
      {"ZPAY14",
       "posting date",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor("P\r", {2, 16})}},
      {"ZPAY14",
       "employee by number",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor("P\r", {2, 16}), cursor("\r", {2, 37})}},
      {"ZPAY14",
       "employee by name",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor("D\r", {2, 16}), cursor("\r", {2, 37}), cursor(";\r", {2, 51})}},
      {"ZPAY14",
       "new posting",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor("P\r", {2, 16}), cursor("12.29.26\r", {2, 37}),
        cursor(std::string(kEmployee) + "\r", {3, 10})}},
      {"ZPAY14",
       "new posting confirmation",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor("P\r", {2, 16}), cursor("12.29.26\r", {2, 37}),
        cursor(std::string(kEmployee) + "\r", {3, 10}), text("\r\r", "ARE YOU SURE")}},
      {"ZPAY14",
       "posting fields",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(pay, first_code), cursor(up, {3, 10})}},
      {"ZPAY14",
       "pay line code",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(pay, first_code)}},
      {"ZPAY14",
       "pay line items",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(pay, first_code), cursor("1\r", {8, 8})}},
      {"ZPAY14",
       "pay line confirmation",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(pay, first_code), cursor("7\r", {8, 8}), cursor("\r", {8, 37}),
        cursor("1\r", {8, 46}), cursor("\r", {8, 78})}},
      {"ZPAY14",
       "deduction line number",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(deduction, first_code)}},
      {"ZPAY14",
       "deduction line amounts",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(deduction, first_code), cursor("1\r", {8, 8})}},
      {"ZPAY14",
       "deduction line confirmation",
       kPostingExecutable,
       "ZPAY1402.OVR",
       {prompt("", kPostPayrollMenu), cursor(deduction, first_code), cursor("1\r", {8, 8}),
        cursor(enters(7), {8, 75})}},
  };
}

}  // namespace

// Built at the first call. The stations call this from several threads, which the initialization
// of a local static allows, and afterwards the list is only read.
const std::vector<ScreenPath>& screen_paths() {
  static const std::vector<ScreenPath> all = make_screen_paths();
  return all;
}

// Clears what an earlier start left behind, such as a report still to be printed, until the menu
// shows. It looks at the screen four times, so at most three prompts can be answered before the
// menu must appear. The path needs at least one step.
bool reach_program_menu(e2e::Terminal& terminal, const ScreenPath& path) {
  const std::string& menu = path.steps.front().text;
  for (int answered = 0; answered < 4; ++answered) {
    std::string seen;
    const bool shown = terminal.wait_for(
        [&] {
          // Row 22 is judged before the search for "Touch any key", so a prompt that waits there
          // decides the answer even if that text is on the screen too.
          if (terminal.row(22).rfind(menu, 0) == 0)
            seen = "menu";
          else if (terminal.row(22).find(kDevicePrompt) != std::string::npos)
            seen = "device";
          else if (terminal.row(22).find("File already exists - Delete") != std::string::npos)
            seen = "exists";
          else if (terminal.find_text("Touch any key"))
            seen = "message";
          return !seen.empty();
        },
        std::chrono::milliseconds(20000));
    if (!shown) return false;
    if (seen == "menu") return true;
    if (!terminal.wait_for_quiet(std::chrono::milliseconds(60), std::chrono::milliseconds(20000)))
      return false;
    // A leftover report goes to a file. If an earlier visit already made LEFTOVER.TXT, the
    // question whether to delete it comes up in the next round and gets "Y".
    if (seen == "device")
      terminal.type("F\rLEFTOVER.TXT\r");
    else if (seen == "exists")
      terminal.type("Y\r");
    else
      terminal.type(" ");
    // The answer takes the prompt away before the next one is looked for.
    terminal.wait_for_quiet(std::chrono::milliseconds(100), std::chrono::milliseconds(20000));
  }
  return false;
}

// Gives the program's name, "menu" for the main or payroll menu, or "" when neither the header nor
// row 22 tells. Callers take "" as unknown: visit() does not count it as having left the program.
std::string program_on_screen(const e2e::Terminal& terminal) {
  const std::string header = terminal.row(0);
  const size_t version = header.find("Ver.");
  // "Ver." has 4 characters and the name 6, hence the 10: from "Ver.ZPAY14" this cuts "ZPAY14". A
  // shorter header falls through to the prompt.
  if (version != std::string::npos && header.size() >= version + 10) return header.substr(version + 4, 6);
  const std::string prompt = terminal.row(22);
  if (prompt.rfind(e2e::kMainMenuPrompt, 0) == 0 || prompt.rfind(e2e::kPayrollMenuPrompt, 0) == 0)
    return "menu";
  return "";
}

// visit() hands this to random_burst(). The menus and an unknown screen get 4 as well.
int leaving_budget(const std::string& program) {
  return program == "ZPAY14" ? 1 : 4;
}

namespace {

// Judges the drawing only. Whether the station ended or waits for keys is left to the caller.
bool at_rest(e2e::Terminal& terminal) {
  return terminal.wait_for_quiet(std::chrono::milliseconds(60), std::chrono::milliseconds(20000));
}

std::string key(e2e::Key named) {
  return e2e::key_bytes(named, e2e::Encoding::Xterm);
}

// A pay line's "OK" (column 78) or a deduction line's (column 75) is being entered.
bool at_line_confirmation(const e2e::Terminal& terminal) {
  if (program_on_screen(terminal) != "ZPAY14") return false;
  const e2e::Cursor at = terminal.cursor();
  // Rows 8 to 20 hold the lines; the same columns elsewhere belong to other fields.
  if (at.row < 8 || at.row > 20) return false;
  // Both kinds of line belong to ZPAY14, so only the heading in row 7 tells which column holds the
  // confirmation.
  const bool deduction_screens = terminal.row(7).find("Ded    Amount 1") != std::string::npos;
  return at.col == (deduction_screens ? 75 : 78);
}

}  // namespace

// Answers one question after another until none is recognized or the station has ended, and
// returns true; false means only that the screen kept drawing after an answer. visit() calls it
// before each burst and once after the last, so that random keys do not meet an open question.
bool answer_confirmations(e2e::Terminal& terminal, std::mt19937& random, Answers& answers) {
  // An answer can bring up the next question, so the screen is read afresh each time. The limit
  // keeps a question that returns after every answer from holding the driver forever.
  for (int answered = 0; answered < 20; ++answered) {
    const std::string prompt = terminal.row(22);
    const std::string program = program_on_screen(terminal);
    std::string reply;
    // The question stands at a fixed place, 12 characters from column 60, so the same words
    // elsewhere on the screen do not count.
    if (e2e::row_part(terminal, 22, 60, 12) == "ARE YOU SURE") {
      // F8 brings back the empty answer whatever the random keys typed into it.
      const bool audit = program == "ZPAY10" || program == "ZPAY11";
      // Only an audit may go on, since its yes leads to printing and not to a record. The random
      // number is drawn for audits alone, so the sequence that follows from a seed depends on the
      // screens met.
      const bool yes = audit && random() % 2 == 0;
      reply = key(e2e::Key::F8) + (yes ? "Y\r" : "N\r");
      ++(yes ? answers.audits_yes : answers.questions_no);
    } else if (prompt.find("File already exists - Delete") != std::string::npos ||
               prompt.find("Do You Want To Wait") != std::string::npos) {
      // Here the file stays, unlike in reach_program_menu(), which must get past the prompt and
      // answers "Y".
      reply = key(e2e::Key::F8) + "N\r";
      ++answers.questions_no;
    } else if (at_line_confirmation(terminal)) {
      // F8 brings back the proposed "Y", F7 blanks it, and "N" overwrites the blank (in
      // insert mode the field is full and "N" only beeps: the blank is the answer).
      reply = key(e2e::Key::F8) + key(e2e::Key::F7) + "N\r";
      ++answers.lines_refused;
    } else if (program == "ZPAY14" && prompt.find("Turn Sure On") != std::string::npos &&
               terminal.cursor().row == 22) {
      // The menu offers this choice while confirmation is off; "T" turns it on again so that the
      // program asks before it commits. The cursor must be in row 22, or the letter would land in
      // a field.
      reply = "T\r";
      ++answers.sure_on;
    } else if (terminal.find_text("Touch any key").has_value() && random() % 2 == 0) {
      // About half of the windows stay open, so that the next burst also tries its keys on a
      // window.
      reply = " ";
      ++answers.windows;
    } else {
      return true;
    }
    terminal.type(reply);
    if (!at_rest(terminal)) return false;
    // An ended station has nothing more to answer. Its exit status is judged by ended() in
    // visit().
    if (terminal.wait_for_exit(std::chrono::milliseconds(0))) return true;
  }
  return true;
}

// Whole answers, carriage return included, that visit() offers to random_burst() so that bursts
// get past prompts which single random keys would seldom satisfy. None of the lists holds "Y\r": a
// ready yes could commit a record.
const std::vector<std::string>& answers_for(const std::string& program) {
  static const std::vector<std::string> audits = {"C\r", "W\r",          "R\r",   "Q\r",   "S\r",
                                                  "F\r", "P\r",          "A\r",   "N\r",   "0\r",
                                                  "\r",  "REPORT.TXT\r", "P10\r", "P11\r", "P00\r"};
  static const std::vector<std::string> autopost = {"A\r",   "Q\r",   "N\r",        "B\r",      "P\r",
                                                    "D\r",   "\r",    "12.22.26\r", "000000\r", "zzzzzz\r",
                                                    "P13\r", "P14\r", "P00\r"};
  // Both dates are here on purpose: 12.22.26 has the installation's postings, while 12.29.26 leads
  // to a new one.
  static const std::vector<std::string> post_payroll = {
      "P\r", "D\r", "T\r", "S\r", "Q\r", "\r",  "12.22.26\r", "12.29.26\r", "900001\r", "910004\r", ";\r",
      "@\r", "1\r", "2\r", "5\r", "7\r", "I\r", "8\r",        "ASSY\r",     "N\r",      "P14\r"};
  // For the menus and for screens whose program is unknown.
  static const std::vector<std::string> elsewhere = {"P\r", "10\r", "11\r", "13\r", "14\r", "Q\r"};
  if (program == "ZPAY10" || program == "ZPAY11") return audits;
  if (program == "ZPAY13") return autopost;
  if (program == "ZPAY14") return post_payroll;
  return elsewhere;
}

// The name is a key in the figures, so it is made of stable parts only and leaves out what the
// random keys typed.
std::string screen_name(const e2e::Terminal& terminal) {
  const std::string program = program_on_screen(terminal);
  const e2e::Cursor at = terminal.cursor();
  std::string where;
  // A window or the exit line is looked for first, because the cursor's row alone would name the
  // field or prompt instead.
  if (terminal.find_text("Touch any key")) {
    where = "a message or help window";
  } else if (terminal.row(23).rfind("Abort exit, Quit", 0) == 0) {
    where = "the exit line";
  } else if (at.row == 22) {
    // The prompt without what was typed after it.
    std::string prompt = terminal.row(22);
    // Cuts after the first colon or parenthesis, at the latest after 41 characters. A character
    // not found gives npos, the largest value, and so drops out of the minimum. "Select-
    // Quit,Autopost:" has its colon at 21, so 22 characters are kept.
    const size_t end = std::min({prompt.find(':'), prompt.find('('), size_t{40}});
    where = "prompt \"" + prompt.substr(0, std::min(end + 1, prompt.size())) + "\"";
  } else if (program == "ZPAY14" && at.row >= 8 && at.row <= 20) {
    where = terminal.row(7).find("Ded    Amount 1") != std::string::npos ? "deduction line" : "pay line";
    where += " column " + std::to_string(at.col);
  } else {
    where = "field at row " + std::to_string(at.row);
  }
  return (program.empty() ? std::string("(report)") : program) + ": " + where;
}

}  // namespace soak
