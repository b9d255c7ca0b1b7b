// The station setup's screens and fields (see station_setup.h).
#include "overlays/station_setup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "dialogs/station_config.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "forms/form_entry.h"
#include "overlays/printer_mode_text.h"
#include "overlays/station_setup_file.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "runtime/status.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "values/date_normalize.h"

namespace station_setup {
namespace {

namespace config = dialogs::configuration_file;
namespace station = console::station;

// Runs the station setup as one list of fields over two screens, the station's and the printers'.
// station_setup_program reads the presets and the configuration, puts a station record in memory
// so that the screen can be painted, and hands over to StationSetup::run. There each field is
// edited in place, checked by accept when it is left forwards, and after the last one
// changed_records builds the records for a single write_configuration call. Until then the file is
// untouched. The run ends with a jump to the main menu or the end of the suite, not with a return.
constexpr int kMostPresets = 5;  // listed on rows 5 to 9, above the fields
constexpr int kPrinterCount = 6;
constexpr size_t kNameSize = 25;
// One byte of the stored name is kept for its terminator.
constexpr int16_t kNameLength = kNameSize - 1;
constexpr size_t kModeStringSize = config::kPrinterStringSize;
// A stored mode string of 14 bytes shows in at most four characters a byte.
constexpr int16_t kModeTextLength = 4 * (kModeStringSize - 1);
constexpr int16_t kDateLength = 8;
constexpr uint8_t kHighlight = 1;
constexpr runtime::MessageLocation kLocation = dialogs::kStationRecordLocation;
// Help texts: program 2 of the utility module, the screen as section, code "V", the
// field's number.
constexpr uint8_t kHelpProgram = 2;
constexpr char kHelpCode = 'V';

// The values also serve as the section number of the help texts, so renumbering them would change
// which help F1 asks for.
enum class Screen : uint8_t { kStation = 1, kPrinters = 2 };

// The kind decides how accept checks a field and where its text goes in a record.
enum class Kind : uint8_t { kPreset, kName, kFill, kDate, kPrinterName, kModeOn, kModeOff };

struct Field {
  Kind kind;
  Screen screen;
  int16_t row;
  int16_t column;
  int16_t length;
  int16_t help_number;
  // Station fields carry 0 here, the same as printer 0, so a look-up by printer must test the kind
  // as well.
  int printer;  // for the printer fields
  // Holds the longest field, a mode text of 56 characters, with its terminator. A field's length
  // must stay below this size, since set_field_text limits the text by length alone.
  char text[81];
};

struct Presets {
  ConfigurationRecord records[kMostPresets];
  int count = 0;
  // Reads the name from the first byte of the record and relies on the terminator that
  // read_presets sets.
  const char* name(int preset) const { return reinterpret_cast<const char*>(records[preset].data()); }
};

// The presets the installation ships (records 1 on of "UTPRESET.DAT" in AFILES).
int16_t read_presets(Presets& presets) {
  std::string name = files::shared_directory() + "UTPRESET.DAT";
  int16_t handle = -1;
  int16_t status = files::fs_open(name.data(), 0, &handle);
  if (status != 0) return status;
  // Stops after five records or at the first read that fails, which is how the end of a shorter
  // file shows.
  while (presets.count < kMostPresets &&
         files::fs_read(presets.records[presets.count].data(), presets.count + 1, config::kRecordSize,
                        handle) == 0) {
    // Ends the name after at most 24 characters, whatever the file holds.
    presets.records[presets.count][kNameLength] = '\0';
    ++presets.count;
  }
  files::fs_close(handle);
  // A file without a readable record counts as a failure, because make_fields and the first
  // painting use preset 0 unasked.
  return presets.count > 0 ? 0 : 1;
}

// A text field of a record as a field shows it: up to its terminator and never beyond
// the field; a control character (a damaged record) is a blank.
std::string shown_text(const uint8_t* field, size_t size) {
  std::string text;
  // The bytes are unsigned, so those from 80h up are kept and only those below 20h become blanks.
  // Without a terminator the result can be as long as the stored field; set_field_text then cuts
  // it to the screen field.
  for (size_t i = 0; i < size && field[i] != 0; ++i)
    text += field[i] < 0x20 ? ' ' : static_cast<char>(field[i]);
  return text;
}

// Clears the whole field first, so nothing of a longer old text stays behind the new one, and
// copies at most size - 1 bytes, so a terminator remains. The size must be at least 1.
void put_text(uint8_t* field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

void set_field_text(Field& field, std::string_view text) {
  std::memset(field.text, 0, sizeof field.text);
  std::memcpy(field.text, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(field.length)));
}

// A station counts as set up when its stored name is neither blank nor the name of an undefined
// station. This choice decides whether the fields start from its own record and where Escape
// leads.
bool is_set_up(const ConfigurationRecord& record) {
  const std::string name = shown_text(record.data() + station::kName, kNameSize);
  return name != dialogs::kUndefinedStation && runtime::all_blank(name.c_str()) == 0;
}

// Escape leaves a field of the setup for as long as the setup runs.
struct EscapeLeavesFields {
  EscapeLeavesFields() { console::escape_leaves_field() = 1; }
  ~EscapeLeavesFields() { console::escape_leaves_field() = 0; }
};

// Holds the entry from the first field to the write. It copies the records it needs from the image
// but only refers to the presets, which must outlive it.
class StationSetup {
 public:
  StationSetup(const Presets& presets, const ConfigurationImage& image, int16_t console_number)
      : presets_(presets),
        console_number_(console_number),
        stored_station_(image.record(config::station_record_number(console_number))),
        set_up_(is_set_up(stored_station_)) {
    for (int printer = 0; printer < kPrinterCount; ++printer) {
      stored_printers_[printer] = image.record(config::printer_record_number(static_cast<int16_t>(printer)));
    }
    char time[6];
    files::fs_date_time(today_, time);
    values::date_normalize(today_);
    // Must come last: the fields are filled from today_, the stored printer records and set_up_.
    make_fields();
  }

  [[noreturn]] void run();
  // The date of the day offered: today's.
  const char* today() const { return today_; }

 private:
  void make_fields();
  void add(Kind kind, Screen screen, int16_t row, int16_t column, int16_t length, int16_t help, int printer,
           std::string_view text);
  void paint(Screen screen);
  void show_value(const Field& field) const;
  bool accept(Field& field);
  void choose_preset(int preset);
  ConfigurationRecord new_station_record() const;
  std::vector<ChangedRecord> changed_records() const;
  [[noreturn]] void leave_without_writing() const;

  const Presets& presets_;
  const int16_t console_number_;
  const ConfigurationRecord stored_station_;
  ConfigurationRecord stored_printers_[kPrinterCount];
  // Computed from stored_station_, which therefore has to be declared before it: members are
  // initialized in order of declaration.
  const bool set_up_;
  char today_[9] = {};
  // Counts from 0, while the operator sees and types numbers from 1.
  int preset_ = 0;
  // The order of the elements is the order of entry. The list is filled only during construction,
  // so the reference that run holds to an element stays valid.
  std::vector<Field> fields_;
  Screen shown_ = Screen::kStation;
  // Until this is true shown_ says nothing, and run paints whatever screen the field is on.
  bool painted_ = false;
};

void StationSetup::add(Kind kind, Screen screen, int16_t row, int16_t column, int16_t length, int16_t help,
                       int printer, std::string_view text) {
  Field field{kind, screen, row, column, length, help, printer, {}};
  set_field_text(field, text);
  fields_.push_back(field);
}

// The station's fields start from its own record when it is set up, else from the
// first preset; the printers' fields from their records, each value whole.
void StationSetup::make_fields() {
  const ConfigurationRecord& start = set_up_ ? stored_station_ : presets_.records[0];
  // The offer is preset 1 even for a station that is set up; its own record supplies only the name
  // and the fill character below.
  add(Kind::kPreset, Screen::kStation, 11, 31, 1, 1, 0, "1");
  add(Kind::kName, Screen::kStation, 12, 31, kNameLength, 2, 0,
      shown_text(start.data() + station::kName, kNameSize));
  // A stored fill character below 20h cannot be shown and is replaced by "_".
  const char fill[2] = {
      static_cast<char>(start[station::kFieldFill] >= 0x20 ? start[station::kFieldFill] : '_'), '\0'};
  add(Kind::kFill, Screen::kStation, 13, 31, 1, 3, 0, fill);
  add(Kind::kDate, Screen::kStation, 14, 31, kDateLength, 4, 0, today_);
  for (int printer = 0; printer < kPrinterCount; ++printer) {
    const ConfigurationRecord& record = stored_printers_[printer];
    // Three rows for each printer: printer 0 has rows 3 to 5, printer 5 has rows 18 to 20. paint
    // places its labels by the same formula, so both must change together.
    const auto row = static_cast<int16_t>(3 + 3 * printer);
    add(Kind::kPrinterName, Screen::kPrinters, row, 22, kNameLength, 1, printer,
        shown_text(record.data() + config::kPrinterName, config::kPrinterNameSize));
    for (Kind kind : {Kind::kModeOn, Kind::kModeOff}) {
      const size_t offset = kind == Kind::kModeOn ? config::kPrinterModeOn : config::kPrinterModeOff;
      // strnlen keeps the read inside the stored field when a damaged record has no terminator.
      const auto* bytes = reinterpret_cast<const char*>(record.data() + offset);
      add(kind, Screen::kPrinters, static_cast<int16_t>(row + (kind == Kind::kModeOn ? 1 : 2)), 22,
          kModeTextLength, kind == Kind::kModeOn ? 2 : 3, printer,
          visible_mode_text(std::string_view(bytes, strnlen(bytes, kModeStringSize))));
    }
  }
}

void StationSetup::show_value(const Field& field) const {
  // Pads and cuts to the field's length, so a shorter new value wipes out the rest of the old one.
  console::print_at(field.row, field.column, 0, "%-*.*s", {int{field.length}, int{field.length}, field.text});
}

void StationSetup::paint(Screen screen) {
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  if (screen == Screen::kStation) {
    console::print_at(3, 2, kHighlight, "Station setup of console %02d", {static_cast<int>(console_number_)});
    // Preset k stands on row 5 + k with the number k + 1, so five presets end on row 9, above the
    // label on row 11.
    for (int k = 0; k < presets_.count; ++k) {
      console::print_at(static_cast<int16_t>(5 + k), 4, 0, "%d  %.24s", {k + 1, presets_.name(k)});
    }
    // Rows 11 to 14, in the order in which make_fields places the station's fields.
    const char* labels[] = {"Terminal preset:", "Station name:", "Field-fill character:", "Date of the day:"};
    for (int line = 0; line < 4; ++line)
      console::print_at(static_cast<int16_t>(11 + line), 2, 0, "%-28s", {labels[line]});
  } else {
    for (int printer = 0; printer < kPrinterCount; ++printer) {
      const auto row = static_cast<int16_t>(3 + 3 * printer);
      console::print_at(row, 2, kHighlight, "Printer %d", {printer});
      console::print_at(row, 12, 0, "Name:");
      console::print_at(static_cast<int16_t>(row + 1), 4, 0, "Compressed on:");
      console::print_at(static_cast<int16_t>(row + 2), 4, 0, "Compressed off:");
    }
  }
  for (const Field& field : fields_) {
    if (field.screen == screen) show_value(field);
  }
  console::print_at(dialogs::kPromptRow, 0, 0,
                    "RTN next field, Up previous field, F1 help, ESC leave without saving");
  shown_ = screen;
  painted_ = true;
}

// The preset's own name and field-fill character follow a change of preset while the
// station has no record of its own.
void StationSetup::choose_preset(int preset) {
  // Passing the preset field again without a change leaves the name and the fill character as
  // typed.
  if (preset == preset_) return;
  if (!set_up_) {
    for (Field& field : fields_) {
      // Only a name that still equals that of the former preset is exchanged; one the operator
      // typed stays. The fill character below is exchanged in either case.
      if (field.kind == Kind::kName && std::strcmp(field.text, presets_.name(preset_)) == 0) {
        set_field_text(field, presets_.name(preset));
        show_value(field);
      }
      if (field.kind == Kind::kFill) {
        const char fill[2] = {static_cast<char>(presets_.records[preset][station::kFieldFill]), '\0'};
        set_field_text(field, fill);
        show_value(field);
      }
    }
  }
  // Set last, since the comparison above needs the former preset.
  preset_ = preset;
}

// Checks and takes the value of a field that was left forwards; false (after saying
// why) keeps the operator in it.
bool StationSetup::accept(Field& field) {
  // The editor leaves trailing blanks of a shortened text; the record holds texts.
  for (size_t end = std::strlen(field.text); end > 0 && field.text[end - 1] == ' '; --end)
    field.text[end - 1] = '\0';
  switch (field.kind) {
    case Kind::kPreset: {
      // "3" gives 2, the index of the third preset. "0" gives -1 and an empty field a negative
      // number too, so both are refused by the range check.
      const int preset = field.text[0] - '1';
      if (field.text[1] != '\0' || preset < 0 || preset >= presets_.count) {
        console::clear_line(dialogs::kMessageRow);
        console::print_at(dialogs::kMessageRow, 0, kHighlight, "Please enter a preset number from 1 to %d.\a",
                          {presets_.count});
        console::message_line_flag() = 1;
        return false;
      }
      choose_preset(preset);
      return true;
    }
    case Kind::kName:
      // With a blank or undefined name is_set_up would not recognize the record at the next start,
      // so a name is made from the console number: console 7 becomes "Station 07".
      if (runtime::all_blank(field.text) != 0 || std::strcmp(field.text, dialogs::kUndefinedStation) == 0) {
        char name[kNameSize];
        console::format_text(name, sizeof name, "Station %02d", {static_cast<int>(console_number_)});
        set_field_text(field, name);
        show_value(field);
      }
      return true;
    case Kind::kFill:
      // Trailing blanks were cut above, so a typed blank arrives here as an empty text too and
      // gives way to the fill character of the chosen preset.
      if (field.text[0] == '\0') {
        const char fill[2] = {static_cast<char>(presets_.records[preset_][station::kFieldFill]), '\0'};
        set_field_text(field, fill);
      }
      show_value(field);
      return true;
    case Kind::kDate: {
      // Ten zeroed bytes of which at most nine are filled, so the text handed to date_normalize is
      // terminated.
      char date[kDateLength + 2] = {};
      std::memcpy(date, field.text, std::min<size_t>(std::strlen(field.text), kDateLength + 1));
      values::date_normalize(date);
      // This result is treated as an invalid date, and the operator stays in the field with the
      // text as typed.
      if (std::strcmp(date, "00/00/00") == 0) {
        dialogs::show_message(forms::kFormEntryLocation, runtime::status::kInvalidEntry, "");
        return false;
      }
      set_field_text(field, date);
      show_value(field);
      // The header shows the date of the day being set.
      std::memcpy(console::station_record() + station::kDateOfDay, date, station::kDateSize);
      // Repaints the header alone; the fields below keep what they show.
      dialogs::screen_reset(dialogs::kScreenHeaderOnly);
      return true;
    }
    case Kind::kPrinterName:
      return true;
    case Kind::kModeOn:
    case Kind::kModeOff: {
      const std::optional<std::string> bytes = mode_text_bytes(field.text, kModeStringSize);
      if (!bytes) {
        console::clear_line(dialogs::kMessageRow);
        console::print_at(
            dialogs::kMessageRow, 0, kHighlight,
            "At most 14 characters; a control character as ^O or \\x0F, ^ as \\^, \\ as \\\\.\a");
        console::message_line_flag() = 1;
        return false;
      }
      // Shows the bytes in their one visible form: a typed \x0F turns into ^O. The result fits, as
      // 14 bytes take at most 56 characters.
      set_field_text(field, visible_mode_text(*bytes));
      show_value(field);
      return true;
    }
  }
  return true;
}

ConfigurationRecord StationSetup::new_station_record() const {
  // The record begins as a whole copy of the chosen preset, and only the name, the fill character
  // and the dates come from the fields. Other settings of an earlier station record are not
  // carried over.
  ConfigurationRecord record = presets_.records[preset_];
  for (const Field& field : fields_) {
    switch (field.kind) {
      case Kind::kName:
        put_text(record.data() + station::kName, kNameSize, field.text);
        break;
      case Kind::kFill:
        record[station::kFieldFill] = static_cast<uint8_t>(field.text[0]);
        break;
      // The same date goes to two places of the record.
      case Kind::kDate:
        put_text(record.data() + station::kDateOfDay, station::kDateSize, field.text);
        put_text(record.data() + station::kDateText, station::kDateSize, field.text);
        break;
      default:
        break;
    }
  }
  return record;
}

// The station record, and each printer record whose fields differ from the file.
std::vector<ChangedRecord> StationSetup::changed_records() const {
  // The station record is included even when nothing changed in it, and it must stay first: run
  // takes it from the front after the write.
  std::vector<ChangedRecord> records{{config::station_record_number(console_number_), new_station_record()}};
  for (int printer = 0; printer < kPrinterCount; ++printer) {
    // Starting from the stored record keeps the bytes for which the setup has no field.
    ConfigurationRecord record = stored_printers_[printer];
    for (const Field& field : fields_) {
      // Lets the station's fields through for printer 0; the tests of the kind below keep them out
      // of its record.
      if (field.printer != printer) continue;
      if (field.kind == Kind::kPrinterName) {
        put_text(record.data() + config::kPrinterName, config::kPrinterNameSize, field.text);
      } else if (field.kind == Kind::kModeOn || field.kind == Kind::kModeOff) {
        const size_t offset = field.kind == Kind::kModeOn ? config::kPrinterModeOn : config::kPrinterModeOff;
        // The field holds the visible form and is turned back into bytes here. accept has already
        // refused texts that cannot be read, so the empty default is only a formality.
        put_text(record.data() + offset, kModeStringSize,
                 mode_text_bytes(field.text, kModeStringSize).value_or(""));
      }
    }
    if (record != stored_printers_[printer]) {
      records.push_back({config::printer_record_number(static_cast<int16_t>(printer)), record});
    }
  }
  return records;
}

// Nothing is written. A station with a record of its own goes to the main menu; one
// without cannot run a program, and the suite ends.
void StationSetup::leave_without_writing() const {
  if (set_up_) shell::go_to_program("MAINMENU");
  dialogs::screen_reset(dialogs::kScreenClearOnly);
  runtime::fatal_exit(0);
}

void StationSetup::run() {
  EscapeLeavesFields escape_leaves;
  size_t index = 0;
  for (;;) {
    Field& field = fields_[index];
    // The fields of a screen follow one another, so a repaint comes only at the first field and
    // when the entry crosses between the screens.
    if (!painted_ || field.screen != shown_) paint(field.screen);
    // Edits field.text itself: a changed text stays in the field even when it is left by F1 or
    // backwards, without a check.
    const int16_t result = console::edit_field(field.row, field.column, 0, field.length, field.text);
    if (result == console::kKeyF1) {
      dialogs::help(kHelpProgram, static_cast<uint8_t>(field.screen), kHelpCode, field.help_number);
      continue;
    }
    if (result == console::kKeyEscape) leave_without_writing();
    // Going back skips accept, yet nothing unchecked reaches the file: the way to the last field
    // leads forwards again through each field in between, and accept runs on each. On the first
    // field the entry stays where it is.
    if (result == console::kBack) {
      if (index > 0) --index;
      continue;
    }
    if (!accept(field)) continue;
    if (index + 1 < fields_.size()) {
      ++index;
      continue;
    }
    const std::vector<ChangedRecord> records = changed_records();
    const int16_t status = write_configuration(records);
    if (status == 0) {
      // Only after a successful write does the new record become the one in memory, which the
      // programs after the jump start from.
      std::memcpy(console::station_record(), records.front().bytes.data(), config::kRecordSize);
      shell::go_to_program("MAINMENU");
    }
    // The file is as it was: the operator may try again (RTN) or leave (ESC).
    dialogs::show_message(kLocation, status, configuration_path().c_str());
  }
}

}  // namespace

int16_t station_setup_program() {
  runtime::set_program_context("UTIL", "02.00", "Station Setup", kHelpProgram);
  runtime::copy_text_to(runtime::program_context().company_code, 3, "00");
  const int16_t console_number = shell::console_number();

  Presets presets;
  // Checked before the terminal definition is applied, so this message and the next are plain text
  // and not a painted screen.
  if (read_presets(presets) != 0) {
    console::print_text("\nThe terminal presets (UTPRESET.DAT) are not installed.\n");
    runtime::fatal_exit(0);
  }
  ConfigurationImage image;
  const int16_t status = read_configuration(image);
  if (status != 0) {
    console::print_text("\n%s cannot be read (status %d).\n", {configuration_path().c_str(), status});
    runtime::fatal_exit(0);
  }
  // Built before the station record is filled, because today() supplies the date for it. It refers
  // to the local presets, which last as long as run does.
  StationSetup setup(presets, image, console_number);
  // The screen is painted with this console's own terminal definition when it has
  // one, else with the first preset's; the header shows the date of the day offered.
  const ConfigurationRecord own = image.record(config::station_record_number(console_number));
  std::memcpy(console::station_record(), is_set_up(own) ? own.data() : presets.records[0].data(),
              config::kRecordSize);
  // Has to follow the copy of the whole record, which would overwrite the date, and to precede the
  // first painting of the header.
  std::memcpy(console::station_record() + station::kDateOfDay, setup.today(), station::kDateSize);
  console::apply_terminal_definition();
  runtime::console_open_flag() = 1;
  setup.run();
}

// Has no screen of its own and passes straight on to the main menu.
int16_t utility_menu_program() {
  shell::go_to_program("MAINMENU");
}

}  // namespace station_setup
