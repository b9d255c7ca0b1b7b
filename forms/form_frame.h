// The frame of a screen form on the program area: the screen reset of a form's area,
// the painting of its texts, lines and counters, and the display of its field items
// for one occurrence, from the form items loaded by load_screen_formats.
#pragma once

#include <cstdint>

namespace forms {

// Mode 0, -1 or -2: the screen frame's reset (dialogs/screen_frame.h); a positive mode
// blanks the rectangle of that screen form's header item in flags 0. Returns 0.
int16_t screen_reset(int16_t mode);
// Blanks the rectangle of a form's header item in flags 0 (nothing for a form without
// one).
void blank_form_rectangle(int16_t form);
// Draws the text and line items of a screen form; 0, or the result of message 44 when
// the form is missing.
int16_t paint_form(int16_t form);
// Show the current values of, or blank, all field items of one occurrence of a form;
// 0 or the failure status of the occurrence's offsets.
int16_t show_form_fields(int16_t form, int16_t occurrence);
int16_t blank_form_fields(int16_t form, int16_t occurrence);

}  // namespace forms
