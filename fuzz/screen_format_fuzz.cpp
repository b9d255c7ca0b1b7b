// Fuzz target: the screen format file "ZPAYSCFM.DAT" as a program loads its forms. The
// file made from the input (patches of the installed one, or the whole file) is loaded
// for a program the input chooses (the installed ones, or any number), and every form
// it gives is blanked, painted, its fields shown and blanked in every occurrence its
// repeat positions give, its decimals replaced from a table, and entered with the
// input's keys. Any bytes give a status, a message or a screen, never a read or write
// outside a buffer or an item, nor a screen that cannot be left with escape.
#include <set>

#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/form_frame.h"
#include "forms/screen_formats.h"
#include "installation_fuzz_support.h"

namespace {

constexpr uint8_t kPrograms[] = {99, 10, 11, 13, 14, 0};
constexpr int kMostForms = 12;
constexpr int16_t kMostOccurrences = 24;

void work_every_form(const uint8_t* decimals, size_t decimal_count) {
  std::set<uint8_t> forms;
  for (int i = 0; i < forms::form_item_count() && static_cast<int>(forms.size()) < kMostForms; ++i) {
    forms.insert(forms::form_item_at(i)[forms::form_item::kForm]);
  }
  forms::apply_decimals_table(decimals, decimal_count);
  for (const uint8_t form : forms) {
    installation_fuzz::attempt([&] {
      console::message_line_flag() = 0;
      forms::screen_reset(form);
      forms::paint_form(form);
      const int16_t further = forms::repeat_count(form);
      for (int16_t occurrence = 0; occurrence <= further && occurrence < kMostOccurrences; ++occurrence) {
        int16_t rows = 0, columns = 0;
        forms::repeat_offsets(form, occurrence, &rows, &columns);
        forms::show_form_fields(form, occurrence);
        forms::blank_form_fields(form, occurrence);
      }
      int16_t position = 0;
      forms::enter_form(form, 0, position);
      position = forms::kFromLastField;
      forms::enter_form_occurrence(form, further, position);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  uint8_t program = kPrograms[0];
  if (size > 1) {
    const size_t choice = (data[0] >> 1) % (sizeof kPrograms + 1);
    program = choice < sizeof kPrograms ? kPrograms[choice] : data[1];
  }
  const size_t keys = installation_fuzz::key_count_of(size, 24);
  installation_fuzz::run_with_file(install.files + "ZPAYSCFM.DAT", data, size, data + size - keys, keys, [&] {
    installation_fuzz::start_program(program);
    dialogs::load_station_record();
    dialogs::install_field_dialogs();
    if (forms::load_screen_formats() != 0) return;
    const size_t decimals = installation_fuzz::key_count_of(size, 6);
    work_every_form(data + size - decimals, decimals);
  });
  return 0;
}
