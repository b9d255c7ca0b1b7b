// Test fixture of the console's unit tests: a fresh console state and station record,
// power-on video memory, a scripted fake console, and the two station presets the
// tests use (a PC colour screen, an ANSI terminal).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "platform/console_io.h"
#include "platform/video.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"

namespace console {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::station_record_clear();
    platform::video_reset();
    runtime::arena_reset();
    console_state() = ConsoleState{};
    console_state_init();
    key_input_reset();
    key_translation_reset();
    runtime::console_open_flag() = 0;
  }

  static void put_station_text(size_t offset, const std::string& text) {
    std::memcpy(console::station_record() + offset, text.c_str(), text.size() + 1);
  }

  static void put_box_characters(const char* six) {
    std::memcpy(console::station_record() + console::station::kVerticalLine, six, 6);
  }

  // "PC colour screen": video mode 2, base attribute 07, flag bits 0 to 5 in 70, 0F,
  // 1F, 4F, 0E, 2F; CP437 box characters; field fill '_'.
  void use_pc_screen(uint8_t video_mode = 2) {
    namespace station = console::station;
    uint8_t* record = console::station_record();
    record[station::kVideoMode] = video_mode;
    record[station::kAttributeNormal] = 0x07;
    const uint8_t flag_attributes[6] = {0x70, 0x0F, 0x1F, 0x4F, 0x0E, 0x2F};
    for (int bit = 0; bit < 6; ++bit) record[station::attribute_sequence(bit)] = flag_attributes[bit];
    put_box_characters("\xB3\xC4\xDA\xBF\xD9\xC0");
    record[station::kFieldFill] = '_';
    runtime::console_open_flag() = 1;
    apply_terminal_definition();
  }

  // "ANSI terminal": video mode 0, ESC [ row ; column H with two digits, row first,
  // offsets 1; attribute sequences ESC[0m, ESC[7m (bit 0), ESC[1m ... ; box "|-+++ +".
  void use_ansi_terminal(uint8_t number_form = 2) {
    namespace station = console::station;
    uint8_t* record = console::station_record();
    record[station::kVideoMode] = 0;
    put_station_text(station::kClearScreen, "\x1b[2J");
    put_station_text(station::kAttributeNormal, "\x1b[0m");
    const char* sequences[6] = {"\x1b[7m", "\x1b[1m", "\x1b[4m", "\x1b[5m", "\x1b[2m", "\x1b[3m"};
    for (int bit = 0; bit < 6; ++bit) put_station_text(station::attribute_sequence(bit), sequences[bit]);
    put_station_text(station::kCursorPrefix, "\x1b[");
    put_station_text(station::kCursorSeparator, ";");
    put_station_text(station::kCursorSuffix, "H");
    record[station::kRowOffset] = 1;
    record[station::kColumnOffset] = 1;
    record[station::kRowFirst] = 'Y';
    record[station::kNumberForm] = number_form;
    put_box_characters("|-++++");
    record[station::kFieldFill] = '.';
    runtime::console_open_flag() = 1;
    apply_terminal_definition();
  }

  // PC key codes: extended keys as 80h + scan code (matching 0 + scan code), backspace 8,
  // escape 27.
  static void use_pc_key_definitions() {
    namespace station = console::station;
    const char* sequences[16] = {"\x80\x48", "\x80\x50", "\x80\x4B", "\x80\x4D", "\x80\x3B", "\x80\x3C",
                                 "\x80\x3D", "\x80\x3E", "\x80\x3F", "\x80\x40", "\x80\x41", "\x80\x42",
                                 "\x80\x43", "\x80\x53", "\x08",     "\x1b"};
    for (int i = 0; i < 16; ++i) put_station_text(station::key_sequence(i), sequences[i]);
  }

 public:
  // The cell (character + attribute << 8) of the display at (row, column).
  static uint16_t cell(int row, int column) {
    const uint8_t* memory = platform::video_memory(platform::video_active_segment());
    size_t at = platform::kBytesPerRow * row + 2u * column;
    return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
  }

  // The characters of a display row from `column`, `count` of them.
  static std::string screen_text(int row, int column = 0, int count = 80) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += static_cast<char>(cell(row, c) & 0xFF);
    return text;
  }

 protected:
  // What went out since the last call.
  std::string take_output() {
    std::string out;
    out.swap(console.fake.output);
    return out;
  }

  platform::ScopedFakeConsole console;
};

}  // namespace console
