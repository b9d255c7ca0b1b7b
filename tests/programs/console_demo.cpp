// Test-only program: the console on a real terminal, for the end-to-end tests.
//   console_demo screen pc|ansi  paints a screen, opens two overlapping windows, edits a
//                                field in the inner one, shows the result, then closes
//                                the windows one by one, waiting for a key after each step.
//   console_demo keys pc|ansi    reads translated keys (the field editor with length 0)
//                                and lists their codes on row 3 until "q".
// "pc" is a PC colour screen (video mode 2), "ansi" an ANSI terminal station (mode 0);
// both use PC key codes, so the terminal's key sequences are decoded.
#include <cstring>
#include <string>

#include "console/cell_writers.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "platform/terminal.h"
#include "runtime/program_context.h"
#include "shell/startup.h"

namespace {

namespace station = console::station;

void put_text(size_t offset, const char* text) {
  std::memcpy(console::station_record() + offset, text, std::strlen(text) + 1);
}

void use_station(bool pc_screen) {
  uint8_t* record = console::station_record();
  put_text(console::station::kName, "CONSOLE DEMO");
  const char* keys[16] = {"\x80\x48", "\x80\x50", "\x80\x4B", "\x80\x4D", "\x80\x3B", "\x80\x3C",
                          "\x80\x3D", "\x80\x3E", "\x80\x3F", "\x80\x40", "\x80\x41", "\x80\x42",
                          "\x80\x43", "\x80\x53", "\x08",     "\x1b"};
  for (int i = 0; i < 16; ++i) put_text(console::station::key_sequence(i), keys[i]);
  std::memcpy(record + console::station::kVerticalLine, "\xB3\xC4\xDA\xBF\xD9\xC0", 6);
  if (pc_screen) {
    record[console::station::kVideoMode] = 2;
    record[console::station::kFieldFill] = 0xFA;
    const uint8_t attributes[7] = {0x07, 0x70, 0x1F, 0x4E, 0x70, 0x0F, 0x8F};
    record[console::station::kAttributeNormal] = attributes[0];
    for (int bit = 0; bit < 6; ++bit) record[console::station::attribute_sequence(bit)] = attributes[bit + 1];
  } else {
    record[console::station::kVideoMode] = 0;
    record[console::station::kFieldFill] = '_';
    put_text(console::station::kClearScreen, "\x1b[H\x1b[2J");
    put_text(console::station::kAttributeNormal, "\x1b[0m");
    const char* sequences[6] = {"\x1b[7m", "\x1b[1m", "\x1b[4m", "\x1b[7m", "\x1b[1m", "\x1b[5m"};
    for (int bit = 0; bit < 6; ++bit) put_text(console::station::attribute_sequence(bit), sequences[bit]);
    put_text(console::station::kCursorPrefix, "\x1b[");
    put_text(console::station::kCursorSeparator, ";");
    put_text(console::station::kCursorSuffix, "H");
    record[console::station::kRowOffset] = 1;
    record[console::station::kColumnOffset] = 1;
    record[console::station::kRowFirst] = 'Y';
    record[console::station::kNumberForm] = 2;
  }
  runtime::console_open_flag() = 1;
  console::apply_terminal_definition();
}

// The screen reset of a program start, without the header: no windows, the full
// screen's shadow cleared, the screen cleared, recording on.
void reset_screen(bool pc_screen) {
  console::free_windows();
  console::shadow_recording_level() = 0;
  console::reset_full_screen_shadow();
  if (pc_screen) {
    console::clear_screen(static_cast<int16_t>(console::attribute_word()));
    console::home_cursor();
  } else {
    console::print_at(0, 0, 0, "%s", {console::station_text(console::station::kClearScreen).data()});
  }
  console::shadow_recording_level() = 1;
}

void screen_scenario() {
  console::print_at(0, 0, 1, "%-80.80s", {"Console demo"});
  for (int16_t row = 2; row <= 20; ++row) {
    console::print_at(row, 0, static_cast<uint8_t>(row % 2 == 0 ? 0 : 2),
                      "Row %02d: the quick brown fox jumps over the lazy dog", {row});
  }
  console::open_window(4, 10, 8, 40, 2);
  console::print_at(2, 3, 2, "First window");
  console::open_window(8, 30, 8, 30, 4);
  console::print_at(2, 3, 4, "Second window");
  console::print_at(4, 3, 4, "Name:");
  char name[13] = "ABCDEF";
  int16_t result = console::edit_field(4, 10, 0, 12, name);
  console::print_at(6, 3, 4, "Result %d: [%s]", {result, name});
  console::read_key(0);
  console::close_window();
  console::read_key(0);
  console::close_window();
  console::read_key(0);
}

void keys_scenario() {
  console::print_at(1, 0, 0, "Press keys; q ends.");
  std::string codes = "codes:";
  char none[2] = "";
  for (;;) {
    int16_t code = console::edit_field(2, 0, 0, 0, none);
    if (code == 'q') break;
    codes += " " + std::to_string(code);
    console::print_at(3, 0, 0, "%-80.80s", {codes.c_str()});
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario = argc > 1 ? argv[1] : "screen";
  bool pc_screen = argc <= 2 || std::string(argv[2]) != "ansi";
  shell::console_init();
  use_station(pc_screen);
  reset_screen(pc_screen);
  if (scenario == "keys") {
    keys_scenario();
  } else {
    screen_scenario();
  }
  console::flush_output();
  platform::terminal_restore();
  return 0;
}
