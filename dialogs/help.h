// Help texts: function key 1 shows the text chosen by program number, section number,
// data code and data number, from the system help file "UTILHELP.DAT" or the module's
// "%sHELP.DAT", in the message window. With AHELP set the four values are shown
// instead, for whoever writes the texts.
//
// A help record:
//
//   Offset  Size  Field
//   0       1     program number
//   1       1     section number
//   2       1     data code
//   3       1     zero
//   4       2     data number
//   6       1     line number, 1 for a text's first line
//   7       1     line count of the text, in its first line's record
//   8       60    the line's text, not necessarily terminated
//   68      2     not used
#pragma once

#include <cstdint>

namespace dialogs {

// The help key: program, section, data code, a zero byte, the data number (most
// significant byte first) and the line number (1 for a text's first line).
constexpr int kHelpKeyProgram = 0;
constexpr int kHelpKeySection = 1;
constexpr int kHelpKeyCode = 2;
constexpr int kHelpKeyZero = 3;
constexpr int kHelpKeyNumber = 4;
constexpr int kHelpKeyLine = 6;
constexpr int kHelpKeyLength = 7;

// A help file record: the key, the line count of the text (in its first line's
// record), 60 characters of text, two bytes not read here.
constexpr int kHelpLineCount = 7;
constexpr int kHelpText = 8;
constexpr int kHelpTextLength = 60;
constexpr int kHelpRecordLength = 70;
static_assert(kHelpKeyLine + 1 == kHelpKeyLength && kHelpKeyLength == kHelpLineCount);
static_assert(kHelpText + kHelpTextLength + 2 == kHelpRecordLength);

// A shown line: "%-60.60s" and its terminating zero.
constexpr int kHelpShownLineSize = 61;

// The framework's own texts in the system help file (program, section and number 0).
constexpr char kHelpCalculator = 'C';
constexpr char kHelpContinue = 'R';
constexpr char kHelpStandardKeys = 'X';
constexpr char kHelpConfirm = 'Y';
constexpr char kHelpAuthorization = 'Z';
// A menu of a program-0 screen (module help file).
constexpr char kHelpModuleMenu = 'O';

// Shows the text; 0 when one was shown, -1 when none was found, or the result of the
// message shown for a file failure.
int16_t help(uint8_t program, uint8_t section, char data_code, int16_t data_number);

}  // namespace dialogs
