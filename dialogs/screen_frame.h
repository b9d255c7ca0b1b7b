// The frame every program screen has: the header line (title, module, program
// number, version, date of the day, the program title centred), the rules on rows 1
// and 21 with the key hints, the company on row 1, and the screen reset that clears
// the screen, the windows and their shadows, and the station's frame characters. A
// screen form's frame is painted by forms/form_frame.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dialogs {

// Screen geometry: 80 columns; header on row 0, rules on rows 1 and 21, the program
// area between them, prompts on row 22, messages and the exit line on row 23.
constexpr int16_t kScreenColumns = 80;
constexpr int16_t kHeaderRow = 0;
constexpr int16_t kUpperRuleRow = 1;
constexpr int16_t kLowerRuleRow = 21;
constexpr int16_t kPromptRow = 22;
constexpr int16_t kMessageRow = 23;

// Attribute flags of the frame.
constexpr uint8_t kFrameFlags = 4;
constexpr uint8_t kProgramTitleFlags = 1;

enum ScreenResetMode : int16_t {
  kScreenWithHeader = 0,   // clear and draw the header
  kScreenClearOnly = -1,   // clear without header
  kScreenHeaderOnly = -2,  // draw the header without clearing
};

// Modes 0, -1, -2 as above. (A positive mode, the area of a screen form, is the
// screen reset of forms/form_frame.h, which knows the forms.)
int16_t screen_reset(ScreenResetMode mode);

// The header line of row 0 without the program title: exactly 80 characters.
constexpr size_t kHeaderLineLength = 80;
void format_header_line(const char* title, const char* module_code, uint8_t program_number,
                        const char* version, const char* date, char (&line)[kHeaderLineLength + 1]);
// The column at which a text of `length` characters is centred on the screen.
int16_t centred_column(size_t length);

// Gives the field editor its calculator and exit line. The executable start does it
// once, before the first program runs.
void install_field_dialogs();

// The station's characters for frames and empty field positions.
char frame_vertical_line();
char frame_horizontal_line();
char field_fill_character();

}  // namespace dialogs
