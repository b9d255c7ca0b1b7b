// The selection list (see selection_list.h): the set-up from the look-up definition,
// the window, the pages filled forward and back through the key index or by record
// number, and the keys of the operator (the arrows, PgUp and PgDn a page, Home the
// first entry, End the last).
#include "forms/selection_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "console/station_record.h"
#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "forms/screen_formats.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"

namespace forms {

namespace {

int32_t last_selected = 0;

constexpr int kRows = 7;
constexpr int16_t kStepsBack = 8;
constexpr int16_t kWindowTop = 5;
constexpr int16_t kWindowLastRow = 11;
constexpr int16_t kLineRow = 8;
constexpr int16_t kHintRow = 9;
constexpr int16_t kSelectRow = 10;
constexpr int16_t kTypedColumn = 9;
constexpr uint8_t kWindowFlags = 16;
constexpr uint8_t kCurrentRowFlags = 1;
// The list's help: the framework's topic 87, stored with the topics' code 'H'.
constexpr char kHelpTopicCode = 'H';
constexpr int16_t kListHelpTopic = 87;
constexpr int16_t kRowSlotExtra = 5;        // a row's code text is the key length + 5 bytes
constexpr int16_t kControlRecordField = 3;  // the highest record number to list

// Where the list stands in the file: a whole key (index mode) or a record number.
struct Position {
  uint8_t key[storage::kMaxKeyLength] = {};
  int32_t record = 0;
};

struct Row {
  uint8_t* code = nullptr;  // index mode: the row's whole key; else its code text
  int32_t record = 0;
};

struct SelectionList {
  const uint8_t* field = nullptr;
  const uint8_t* lookup = nullptr;
  char module_code[form_item::kModuleCodeSize] = {};
  int16_t data_handle = -1;
  int16_t index_handle = -1;
  bool index_mode = false;
  bool right_justified = false;
  int code_width = 0;
  int key_length = 0;  // of the index key, or the code width
  int16_t description_field = 0;
  int description_length = 0;
  bool text_description = false;
  int32_t highest = 0;  // record-number mode
  int width = 0;        // W
  Row rows[kRows];
  int filled = 0;
  int current = 1;
  char typed[256] = {};
  int typed_length = 0;
  runtime::FarPtr row_block = runtime::kNullFar;
  runtime::FarPtr saved_block = runtime::kNullFar;
  uint8_t* record_buffer = nullptr;
  uint16_t record_length = 0;
};

// --- entries ------------------------------------------------------------------------

// A record appears only when it can be locked at once and is in use; the lock is
// released straight away, so records other stations hold do not appear.
bool listable(const SelectionList& list, int32_t record) {
  if (record < 1 || storage::record_lock(record, list.data_handle) != 0) return false;
  const bool in_use = storage::record_in_use(record, list.data_handle) == storage::kRecordInUse;
  storage::record_unlock(record, list.data_handle);
  return in_use;
}

// Index mode: steps from the key by `mode` (1 next, -1 previous) to a listable entry.
bool step_key(const SelectionList& list, Position& at, int16_t mode) {
  for (;;) {
    const int32_t record =
        storage::index_find(at.key, static_cast<int16_t>(list.key_length), mode, list.index_handle);
    if (record < 1) return false;
    at.record = record;
    if (listable(list, record)) return true;
  }
}

bool next_entry(const SelectionList& list, Position& at) {
  if (list.index_mode) return step_key(list, at, 1);
  while (++at.record <= list.highest) {
    if (listable(list, at.record)) return true;
  }
  return false;
}

bool previous_entry(const SelectionList& list, Position& at) {
  if (list.index_mode) return step_key(list, at, -1);
  while (--at.record >= 1) {
    if (listable(list, at.record)) return true;
  }
  return false;
}

// The position before the first entry, and after the last.
Position beginning(const SelectionList&) {
  return Position{};
}
Position end_of_file(const SelectionList& list) {
  Position at;
  std::memset(at.key, 0xFF, static_cast<size_t>(list.key_length));
  at.record = list.highest + 1;
  return at;
}

// The position just before the first entry not less than the text (index mode, the
// text right-justified in the code width for 'R'), or before record `text` (record
// mode).
Position before_text(const SelectionList& list, const char* text) {
  Position at;
  if (!list.index_mode) {
    at.record = std::max<int32_t>(static_cast<int32_t>(std::atol(text)), 1) - 1;
    return at;
  }
  const int length = static_cast<int>(std::strlen(text));
  const int blanks = list.right_justified ? std::max(list.code_width - length, 0) : 0;
  std::memset(at.key, ' ', static_cast<size_t>(std::min(blanks, list.key_length)));
  std::memcpy(at.key + std::min(blanks, list.key_length), text,
              static_cast<size_t>(std::clamp(list.key_length - blanks, 0, length)));
  return at;
}

// --- pages --------------------------------------------------------------------------

void store_row(SelectionList& list, const Position& at) {
  Row& row = list.rows[list.filled++];
  row.record = at.record;
  if (list.index_mode) {
    std::memcpy(row.code, at.key, static_cast<size_t>(list.key_length));
  } else {
    console::format_text(reinterpret_cast<char*>(row.code), static_cast<size_t>(list.code_width) + 1, "%-*ld",
                         {list.code_width, static_cast<long>(at.record)});
  }
}

// Fills the page with the entries after `from`; reaching the end on the first row wraps
// to the beginning of the file, on a later row it ends the page.
void fill_forward(SelectionList& list, Position from) {
  list.filled = 0;
  bool found = next_entry(list, from);
  if (!found) {
    from = beginning(list);
    found = next_entry(list, from);
  }
  while (found) {
    store_row(list, from);
    if (list.filled == kRows) break;
    found = next_entry(list, from);
  }
}

Position position_of_row(const SelectionList& list, int row) {
  Position at;
  at.record = list.rows[row].record;
  if (list.index_mode) std::memcpy(at.key, list.rows[row].code, static_cast<size_t>(list.key_length));
  return at;
}

// Steps back over up to eight entries from `from`: their count, and the position of
// the last one reached.
int16_t step_back(const SelectionList& list, Position from, Position& reached) {
  int16_t steps = 0;
  reached = from;
  while (steps < kStepsBack && previous_entry(list, from)) {
    reached = from;
    ++steps;
  }
  return steps;
}

// The first page with its first entry current, and the last page with its last entry.
void first_page(SelectionList& list) {
  fill_forward(list, beginning(list));
  list.current = 1;
}

void last_page(SelectionList& list) {
  Position reached;
  const int16_t steps = step_back(list, end_of_file(list), reached);
  fill_forward(list, steps == kStepsBack ? reached : beginning(list));
  list.current = std::max(list.filled, 1);
}

// The page after the current one (from the last page, the first), the current row
// kept where the page has it.
void page_forward(SelectionList& list) {
  const int row = list.current;
  fill_forward(list, list.filled > 0 ? position_of_row(list, list.filled - 1) : beginning(list));
  list.current = std::clamp(row, 1, std::max(list.filled, 1));
}

// The page before the current one, with the current row just before the old first row;
// before the first entry of the file the list wraps to its end.
void page_back(SelectionList& list) {
  Position reached;
  int16_t steps = step_back(list, position_of_row(list, 0), reached);
  if (steps == 0) steps = step_back(list, end_of_file(list), reached);
  if (steps == kStepsBack) {
    fill_forward(list, reached);
    list.current = list.filled;
    return;
  }
  fill_forward(list, beginning(list));
  list.current = std::clamp<int>(steps, 1, std::max(list.filled, 1));
}

// --- showing ------------------------------------------------------------------------

// The code text of a row: the key's first code-width characters, or the record number.
std::string code_of_row(const SelectionList& list, int row) {
  const char* code = reinterpret_cast<const char*>(list.rows[row].code);
  const int width =
      list.index_mode ? std::min(list.code_width, list.key_length - storage::index_layout::kRecordNumberSize)
                      : list.code_width;
  return std::string(code, static_cast<size_t>(std::max(width, 0)));
}

void show_select_text(const SelectionList& list, const char* text) {
  console::print_at(kSelectRow, kTypedColumn, kWindowFlags, "%-*.*s",
                    {list.code_width, list.code_width, text});
}

// Shows the rows of the page; abandoned as soon as a key is waiting.
void show_rows(SelectionList& list) {
  const char separator = static_cast<char>(console::station_byte(console::station::kVerticalLine));
  // The description follows the separator; the row is filled to the window's edge.
  const auto description_column = static_cast<int16_t>(list.code_width + 3);
  const int description_room = list.width - 1 - description_column;
  for (int row = 0; row < kRows; ++row) {
    if (console::key_waiting()) return;
    const auto screen_row = static_cast<int16_t>(row + 1);
    if (row >= list.filled) {
      console::print_at(screen_row, 2, kWindowFlags, "%*r", {list.width - 3, ' '});
      continue;
    }
    char description[storage::kMaxKeyLength] = {};
    int32_t record = list.rows[row].record;
    if (storage::record_op(storage::kDataRecordType, record, list.data_handle, 'g') != 0)
      storage::clear_record(storage::kDataRecordType, list.data_handle);
    if (list.text_description)
      storage::get_field(storage::kDataRecordType, list.description_field, description, list.data_handle);
    const uint8_t flags = row + 1 == list.current ? kCurrentRowFlags : kWindowFlags;
    const std::string code = code_of_row(list, row);
    console::print_at(screen_row, 2, flags, "%-*.*s", {list.code_width, list.code_width, code.c_str()});
    console::print_at(screen_row, static_cast<int16_t>(list.code_width + 2), kWindowFlags, "%c", {separator});
    console::print_at(screen_row, description_column, flags, "%-*.*s",
                      {description_room, list.description_length, description});
  }
}

void draw_fixed_rows(const SelectionList& list) {
  const char line = static_cast<char>(console::station_byte(console::station::kHorizontalLine));
  console::print_at(kLineRow, 1, kWindowFlags, "%*r", {list.width - 1, line});
  console::print_at(kHintRow, 2, kWindowFlags, "Up/Dn");
  console::print_at(kHintRow, static_cast<int16_t>(list.width / 2 - 7), kWindowFlags, "<RTN>=Select");
  console::print_at(kHintRow, static_cast<int16_t>(list.width - 11), kWindowFlags, "<ESC>=Quit");
  console::print_at(kSelectRow, 2, kWindowFlags, "Select:");
}

// --- set-up -------------------------------------------------------------------------

int16_t set_up_failure(int16_t mode, int16_t status, const char* text) {
  if (mode != 0) dialogs::show_message(kSelectionLocation, status, text);
  return kBack;
}

// Finds the definition, its files and fields. 0, or 45 (after a message at location 152
// unless mode 0).
int16_t find_definition(SelectionList& list, const uint8_t* field_item, int16_t mode) {
  list.field = field_item;
  list.lookup = companion_item(field_item, item_kind::kLookupDefinition);
  if (list.lookup == nullptr) return set_up_failure(mode, kTypeNotInDictionary, "");
  const uint8_t* module = list.lookup + form_item::kLookupModuleCode;
  if (module[0] <= ' ') module = field_item + form_item::kModuleCode;
  std::memcpy(list.module_code, module, form_item::kModuleCodeSize - 1);
  if (list.module_code[0] <= ' ')
    runtime::copy_text_to(list.module_code, sizeof list.module_code, runtime::program_context().module_code);
  const char* company = runtime::program_context().company_code;
  const uint8_t data_file = list.lookup[form_item::kLookupDataFile];
  const uint8_t index_file = list.lookup[form_item::kLookupIndexFile];
  const int16_t code_field = runtime::get_be16(list.lookup + form_item::kLookupCodeField);
  list.description_field = runtime::get_be16(list.lookup + form_item::kLookupDescriptionField);
  list.right_justified = list.lookup[form_item::kLookupJustification] == 'R';
  list.code_width = field_item[form_item::kWidth];

  list.data_handle = storage::find_open_file(list.module_code, company, data_file);
  if (index_file != 0) list.index_handle = storage::find_open_file(list.module_code, company, index_file);
  if (list.data_handle < 0 || (index_file != 0 && list.index_handle < 0)) {
    char name[32];
    console::format_text(
        name, sizeof name, "%s%s%02d.DAT",
        {list.module_code, company, static_cast<int>(list.data_handle < 0 ? data_file : index_file)});
    return set_up_failure(mode, kBadHandle, name);
  }
  // The description field must exist, and the code field when the definition names one.
  const storage::FieldDescriptor description =
      list.description_field != 0
          ? storage::find_field(storage::kDataRecordType, list.description_field, list.data_handle)
          : storage::FieldDescriptor();
  int16_t missing_field = -1;
  if (!description) {
    missing_field = list.description_field;
  } else if (code_field != 0 &&
             !storage::find_field(storage::kDataRecordType, code_field, list.data_handle)) {
    missing_field = code_field;
  }
  if (missing_field >= 0) {
    char number[8];
    console::format_text(number, sizeof number, "%d", {static_cast<int>(missing_field)});
    return set_up_failure(mode, kNotInDictionary, number);
  }
  list.description_length = description.length();
  list.text_description = description.data_type() == 'T' || description.data_type() == 'C';
  list.index_mode = index_file != 0 && code_field != 0;
  list.key_length = list.index_mode ? storage::index_key_length_of(list.index_handle) : list.code_width;
  list.key_length = std::clamp(list.key_length, 0, storage::kMaxKeyLength);
  return 0;
}

// Saves the data file's record buffer and takes the row slots from the arena.
void take_buffers(SelectionList& list) {
  const files::OpenFileSlot* slot = files::open_file_slot(list.data_handle);
  list.record_length = slot != nullptr ? slot->record_length : 0;
  list.record_buffer = storage::find_field(storage::kDataRecordType, 0, list.data_handle).data_bytes();
  const auto row_size = static_cast<uint16_t>(list.key_length + kRowSlotExtra);
  list.row_block = runtime::arena_alloc(static_cast<uint16_t>(row_size * kRows));
  if (list.row_block == runtime::kNullFar)
    runtime::out_of_memory(kSelectionLocation, static_cast<uint16_t>(row_size * kRows));
  std::memset(runtime::arena_data(list.row_block), 0, static_cast<size_t>(row_size) * kRows);
  for (int row = 0; row < kRows; ++row)
    list.rows[row].code = runtime::arena_data(list.row_block) + row_size * row;
  if (list.record_buffer != nullptr && list.record_length > 0) {
    list.saved_block = runtime::arena_alloc(list.record_length);
    if (list.saved_block == runtime::kNullFar) runtime::out_of_memory(kSelectionLocation, list.record_length);
    std::memcpy(runtime::arena_data(list.saved_block), list.record_buffer, list.record_length);
  }
}

void release_buffers(SelectionList& list) {
  runtime::arena_free(list.row_block);
  if (list.saved_block != runtime::kNullFar) {
    std::memcpy(list.record_buffer, runtime::arena_data(list.saved_block), list.record_length);
    runtime::arena_free(list.saved_block);
  }
}

// Record-number mode lists up to field 3 of the control record; records above the
// highest in use are free, so the list never looks beyond it.
void read_highest_record(SelectionList& list) {
  int32_t control = 0;
  int32_t highest = 0;
  if (storage::record_op(storage::kControlRecordType, control, list.data_handle, 'g') == 0) {
    storage::get_field(storage::kControlRecordType, kControlRecordField, &highest, list.data_handle);
  }
  files::FileHeader header;
  if (storage::header_read(header, list.data_handle) != 0) header.highest = 0;
  list.highest = std::min(highest, header.highest);
}

void set_typed(SelectionList& list, const char* text) {
  runtime::copy_text_to(list.typed, static_cast<size_t>(list.code_width) + 1, text);
  list.typed_length = static_cast<int>(std::strlen(list.typed));
}

// The starting page: from the caller's code when it is not blank.
void fill_first_page(SelectionList& list, const char* code) {
  if (runtime::all_blank(code) != 0) {
    fill_forward(list, beginning(list));
    return;
  }
  if (list.index_mode) {
    std::string start(code);
    start.erase(0, start.find_first_not_of(' '));
    set_typed(list, start.c_str());
    fill_forward(list, before_text(list, list.typed));
    return;
  }
  const auto record = static_cast<int32_t>(std::atol(code));
  fill_forward(list, listable(list, record) ? before_text(list, code) : beginning(list));
}

// --- the operator -------------------------------------------------------------------

bool is_printable_for(const SelectionList& list, int16_t key) {
  if (key < 32 || key > 126) return false;
  return list.index_mode || (key >= '0' && key <= '9');
}

// Reads keys until an entry is chosen (0) or the operator quits (45).
int16_t run_keys(SelectionList& list, char* code) {
  for (;;) {
    show_rows(list);
    char no_text[1] = "";
    const int16_t key = console::edit_field(
        kSelectRow, static_cast<int16_t>(kTypedColumn + list.typed_length), kWindowFlags, 0, no_text);
    switch (key) {
      case console::kKeyReturn:
      case 10: {
        if (list.filled == 0) continue;
        std::string chosen = code_of_row(list, list.current - 1);
        if (list.right_justified) chosen.erase(0, chosen.find_first_not_of(' '));
        runtime::copy_text_to(code, static_cast<size_t>(list.code_width) + 1, chosen.c_str());
        last_selected = list.rows[list.current - 1].record;
        return 0;
      }
      case console::kKeyEscape:
      case console::kKeyTab:
        return kBack;
      case console::kKeyDown:
        if (list.current < list.filled && list.current < kRows) {
          ++list.current;
        } else {
          fill_forward(list, list.filled > 0 ? position_of_row(list, list.filled - 1) : beginning(list));
          list.current = 1;
        }
        break;
      case console::kKeyUp:
        if (list.current > 1) {
          --list.current;
        } else {
          page_back(list);
        }
        break;
      case console::kKeyPageDown:
        page_forward(list);
        break;
      case console::kKeyPageUp: {
        const int row = list.current;
        page_back(list);
        list.current = std::clamp(row, 1, std::max(list.filled, 1));
        break;
      }
      case console::kKeyHome:
        first_page(list);
        break;
      case console::kKeyEnd:
        last_page(list);
        break;
      case console::kKeyLeft:
      case console::kKeyRight:
        break;
      case console::kKeyF1:
        dialogs::help(0, 0, kHelpTopicCode, kListHelpTopic);
        continue;
      case console::kKeyExitLine:
        // The exit line as the field editor calls it.
        console::run_exit_line(1);
        continue;
      case console::kKeyBackspace:
      case console::kKeyDelete:
        if (list.typed_length == 0) continue;
        list.typed[--list.typed_length] = '\0';
        if (list.typed_length == 0) break;
        fill_forward(list, before_text(list, list.typed));
        list.current = 1;
        show_select_text(list, list.typed);
        continue;
      default:
        if (!is_printable_for(list, key) || list.typed_length >= list.code_width) continue;
        list.typed[list.typed_length++] = static_cast<char>(key);
        list.typed[list.typed_length] = '\0';
        fill_forward(list, before_text(list, list.typed));
        list.current = 1;
        show_select_text(list, list.typed);
        continue;
    }
    // After a cursor key (or an emptied typed text) the current row's code is shown.
    list.typed_length = 0;
    list.typed[0] = '\0';
    show_select_text(list, list.filled > 0 ? code_of_row(list, list.current - 1).c_str() : "");
  }
}

}  // namespace

int32_t& last_selected_record() {
  return last_selected;
}

int16_t select_from_list(const uint8_t* field_item, char* code, int16_t mode) {
  SelectionList list;
  int16_t status = find_definition(list, field_item, mode);
  if (status != 0 || mode == 0) return status;
  take_buffers(list);
  if (!list.index_mode) read_highest_record(list);
  list.width = std::max({33, list.description_length + list.code_width + 4, list.code_width + 9});
  if (console::open_window(kWindowTop, static_cast<int16_t>(40 - list.width / 2), kWindowLastRow,
                           static_cast<int16_t>(list.width), kWindowFlags) != 0) {
    release_buffers(list);
    dialogs::show_message(kSelectionLocation, kListWindowFailed);
    return kBack;
  }
  draw_fixed_rows(list);
  fill_first_page(list, code);
  if (list.filled == 0) {
    console::print_at(4, static_cast<int16_t>(list.width / 2 - 9), kWindowFlags, "No Data To Display");
    console::read_whole_key();
    status = kBack;
  } else {
    show_select_text(list, list.typed);
    status = run_keys(list, code);
  }
  release_buffers(list);
  console::close_window();
  return status;
}

}  // namespace forms
