// Fuzz target: the help files "UTILHELP.DAT" and "ZPAYHELP.DAT" as help reads them.
// The input's first byte chooses the file (bit 1) besides its form (bit 0, see
// storage_fuzz::file_from_input); help is then asked for the key of every record the
// file holds at its start, for keys of the framework's own texts and for one key the
// input names, each text shown in the message window with the input's keys (function
// key 1 there asks for the standard keys). Any bytes give a shown text, "not found"
// or a file status, never a read or write outside a buffer or an endless search.
#include <cstring>
#include <vector>

#include "dialogs/help.h"
#include "installation_fuzz_support.h"
#include "runtime/big_endian.h"

namespace {

struct HelpKey {
  uint8_t program;
  uint8_t section;
  char code;
  int16_t number;
};

constexpr int kRecordsLookedUp = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  const bool module_file = size > 0 && (data[0] & 2) != 0;
  const std::string path = install.files + (module_file ? "ZPAYHELP.DAT" : "UTILHELP.DAT");
  const std::string file = storage_fuzz::file_from_input(installation_fuzz::installed_file(path), data, size);

  std::vector<HelpKey> keys = {{0, 0, dialogs::kHelpStandardKeys, 0},
                               {0, 0, dialogs::kHelpConfirm, 0},
                               {0, 0, dialogs::kHelpModuleMenu, 0},
                               {14, 1, 'V', 1},
                               {255, 255, '\xFF', -1}};
  for (int record = 1; record <= kRecordsLookedUp; ++record) {
    const size_t at = static_cast<size_t>(record) * dialogs::kHelpRecordLength;
    if (at + dialogs::kHelpRecordLength > file.size()) break;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data() + at);
    keys.push_back({bytes[dialogs::kHelpKeyProgram], bytes[dialogs::kHelpKeySection],
                    static_cast<char>(bytes[dialogs::kHelpKeyCode]),
                    static_cast<int16_t>(runtime::get_be16(bytes + dialogs::kHelpKeyNumber))});
  }
  if (size >= 6)
    keys.push_back(
        {data[1], data[2], static_cast<char>(data[3]), static_cast<int16_t>(runtime::get_be16(data + 4))});

  const size_t typed = installation_fuzz::key_count_of(size, 8);
  installation_fuzz::run_with_file(path, data, size, data + size - typed, typed, [&] {
    installation_fuzz::start_program(14);
    dialogs::load_station_record();
    dialogs::install_field_dialogs();
    for (const HelpKey& key : keys) {
      console::message_line_flag() = 0;
      installation_fuzz::attempt([&] { dialogs::help(key.program, key.section, key.code, key.number); });
    }
  });
  return 0;
}
