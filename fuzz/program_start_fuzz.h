// What the fuzz targets of the configuration files (station and printer configuration,
// application table, company file) run: the start of a program as the dispatcher gives
// it, with the file made from the input. Program initialisation loads the station
// record, the message cache, the date of the day, the company code and the operator's
// authorization (typed from the input) and the company header; then the screen header
// shows the company and the date, a field is edited through the station's key
// definitions, the protected functions ask their authorizations, the programs of the
// module look up their directories, and the date of the day is stored. Any bytes give a
// status, a message, the station setup or the module menu, never a read or write
// outside a buffer.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/authorization.h"
#include "dialogs/screen_frame.h"
#include "installation_fuzz_support.h"

namespace installation_fuzz {

inline void start_program_with_file(const std::string& path, const uint8_t* data, size_t size) {
  const size_t keys = key_count_of(size, 12);
  run_with_file(path, data, size, data + size - keys, keys, [] {
    start_program(14, "Post Payroll");
    dialogs::install_field_dialogs();
    if (!attempt([] { shell::program_init(); })) return;
    attempt([] { dialogs::screen_reset(dialogs::kScreenWithHeader); });
    attempt([] {
      char field[16] = "value";
      console::edit_field(dialogs::kPromptRow, 10, 1, 12, field);
    });
    for (const int16_t entry : std::initializer_list<int16_t>{100, 101, 102, 103, 104, 0, 99}) {
      console::message_line_flag() = 0;
      attempt([&] { dialogs::check_authorization("ZPAY", runtime::program_context().company_code, entry); });
    }
    for (const int16_t program : std::initializer_list<int16_t>{10, 13, 0, 215, 255, -1}) {
      char directory[runtime::kNextProgramSize];
      console::message_line_flag() = 0;
      attempt([&] { shell::find_program_directory("ZPAY", program, directory); });
    }
    attempt([] { dialogs::store_date_of_day(); });
  });
}

}  // namespace installation_fuzz
