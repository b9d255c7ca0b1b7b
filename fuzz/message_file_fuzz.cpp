// Fuzz target: the message file "UTMESSAG.DAT" as the message display reads it. The
// file made from the input (patches of the installed one, or the whole file) fills the
// message cache and shows messages of codes the installation has, codes beyond its
// highest, and codes the input names: on the message line, in the window (a window
// open, so every message takes the window form), before the console is open, with
// continuation lines followed and fatal messages ending the program. Any bytes give a
// shown message or the fall-back text, never a read or write outside a buffer or a
// format that runs past its arguments.
#include "dialogs/messages.h"
#include "installation_fuzz_support.h"
#include "runtime/big_endian.h"

namespace {

constexpr int16_t kFixedCodes[] = {1, 2, 13, 26, 44, 62, 150, 32767, -1, -32768};

void show_each(const int16_t* codes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    console::message_line_flag() = 0;
    dialogs::show_message(runtime::MessageLocation{static_cast<int16_t>(i + 1)}, codes[i],
                          "an argument of the caller %s %d");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  int16_t codes[sizeof kFixedCodes / sizeof kFixedCodes[0] + 2];
  size_t count = 0;
  for (const int16_t code : kFixedCodes) codes[count++] = code;
  if (size >= 5) {
    codes[count++] = static_cast<int16_t>(runtime::get_be16(data + 1));
    codes[count++] = static_cast<int16_t>(runtime::get_be16(data + 3));
  }
  const size_t keys = installation_fuzz::key_count_of(size, 8);
  installation_fuzz::run_with_file(install.files + "UTMESSAG.DAT", data, size, data + size - keys, keys, [&] {
    for (int form = 0; form < 3; ++form) {
      installation_fuzz::start_program(14);
      installation_fuzz::attempt([&] {
        if (form != 2) dialogs::load_station_record();
        dialogs::load_message_cache();
        if (form == 1) console::open_window(3, 5, 12, 70, 16);
        show_each(codes, count);
      });
    }
  });
  return 0;
}
