// The screens of the payroll programs that the keystroke fuzz works in, how a station
// gets to each of them with known keys from the start of its program, and what the
// driver reads on a screen at rest: which program stands there, and whether a
// question that commits something waits for an answer (the driver answers those
// itself, see answer_confirmations).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace soak {

// One step of a path: keys typed, then what the screen must show.
struct PathStep {
  std::string keys;
  enum class Wait { Prompt, Text, Cursor, Quiet } wait = Wait::Quiet;
  std::string text;    // Prompt: row 22 from column 0; Text: anywhere
  e2e::Position at{};  // Cursor
};

struct ScreenPath {
  const char* program;     // "ZPAY14", as the screen header names it
  const char* screen;      // what the path reaches
  const char* executable;  // the overlay executable that holds the program
  const char* overlay;     // its next-program name
  std::vector<PathStep> steps;
};

// Every screen the fuzz works in, program by program.
const std::vector<ScreenPath>& screen_paths();

// Brings a program just started to its menu: an audit that finds the work file a
// previous visit left (its keys sorted, the report not printed) asks for the device
// first, and prints it to a report file of the installation here, or says why it
// cannot. false when the menu did not come.
bool reach_program_menu(e2e::Terminal& terminal, const ScreenPath& path);

// The program named in the screen header ("ZPAY14"), "menu" at the main or payroll
// menu, or "" when the header is not on the screen (a report scrolling by).
std::string program_on_screen(const e2e::Terminal& terminal);

// How many keys that leave a field a burst may hold on this screen: a line of Post
// Payroll can be confirmed with two, so there the driver looks after every one;
// from anywhere else it takes seven to commit a line (a program jump, the menu, the
// date, the employee, the pay code, the work date, the line's proposed "Y").
int leaving_budget(const std::string& program);

// What the driver answered on the screen, for the figures.
struct Answers {
  int questions_no = 0;   // "(Y/N)" questions answered no
  int audits_yes = 0;     // an audit's question answered yes (it changes no record)
  int lines_refused = 0;  // a pay or deduction line's proposed "Y" answered no
  int windows = 0;        // message windows closed
  int sure_on = 0;        // Post Payroll's confirmation of new postings turned on again
};

// Answers, until none is left, every question on the screen that would commit
// something, always without committing a record: "ARE YOU SURE" no (yes to an audit's
// now and then, which only writes the station's work file and prints), "File already
// exists - Delete" no, "Do You Want To Wait" no, a line's "Y" replaced by "N". Also
// turns Post Payroll's confirmation of new postings back on when the random keys
// turned it off, and closes message windows. false when the screen did not come to
// rest after an answer.
bool answer_confirmations(e2e::Terminal& terminal, std::mt19937& random, Answers& answers);

// Short answers the screens of the program understand, typed among the random keys.
const std::vector<std::string>& answers_for(const std::string& program);

// The screen a burst ended on, in a few words, for the figures.
std::string screen_name(const e2e::Terminal& terminal);

}  // namespace soak
