// The frame of a screen form (see form_frame.h): its rectangle blanked by the screen
// reset, its texts, lines and counters painted from the form's items of kinds 0 to 2,
// and its field items shown or blanked for one occurrence.
#include "forms/form_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"

namespace forms {
namespace {

using dialogs::frame_horizontal_line;
using dialogs::frame_vertical_line;
using dialogs::show_message;

using item_kind::kField;
using item_kind::kFormHeader;
using item_kind::kLineOrCounter;
using item_kind::kText;
constexpr size_t kItemSize = form_item::kSize;
// A larger step byte stands for a negative number and makes the item a counter; 254 is -2.
constexpr uint8_t kLargestLineStep = 128;

// The locations tell an operator's message apart: 39 for a form that cannot be painted, 37 for a
// field whose value cannot be shown.
constexpr runtime::MessageLocation kFormMissingLocation{39};
constexpr runtime::MessageLocation kShowFieldLocation{37};

// Either case of the letter highlights; any other byte, including zero, gives flags 0.
uint8_t highlight_flags(const uint8_t* item) {
  return item[form_item::kHighlight] == 'H' || item[form_item::kHighlight] == 'h' ? 1 : 0;
}

// The longest text an item holds: a text item's ends before the item's last byte,
// a line's before the counter width, whatever the item holds.
constexpr size_t kLongestText = kItemSize - form_item::kTextItemText - 1;
constexpr size_t kLongestLineText = form_item::kCounterWidth - form_item::kLineText;

// The search stops at the given limit, so a text that fills its area without a terminating zero
// does not run into the bytes behind it.
size_t item_text_length(const uint8_t* item, size_t offset, size_t longest) {
  return ::strnlen(reinterpret_cast<const char*>(item + offset), longest);
}

// A copy of an item's text, terminated.
void item_text(const uint8_t* item, size_t offset, size_t longest, char (&text)[kItemSize]) {
  // Both limits are smaller than the item, which leaves room in the copy for the terminating zero.
  const size_t length = item_text_length(item, offset, longest);
  std::memcpy(text, item + offset, length);
  text[length] = '\0';
}

// The placeholders are replaced in the loaded item itself, not in a copy. Painting again finds the
// line characters already there and gives the same picture.
void paint_text(uint8_t* item) {
  const size_t length = item_text_length(item, form_item::kTextItemText, kLongestText);
  for (size_t i = 0; i < length; ++i) {
    uint8_t& c = item[form_item::kTextItemText + i];
    if (c == '|') c = static_cast<uint8_t>(frame_vertical_line());
    if (c == '~') c = static_cast<uint8_t>(frame_horizontal_line());
  }
  char text[kItemSize];
  item_text(item, form_item::kTextItemText, kLongestText, text);
  // At most 25 characters are shown, however long the item's text is.
  console::print_at(item[form_item::kRow], item[form_item::kColumn], highlight_flags(item), "%.25s", {text});
}

// The end row decides the shape: below the start row the item runs downwards as a repeated text or
// a counter, otherwise it is a horizontal line in the start row.
void paint_line(uint8_t* item) {
  const uint8_t flags = highlight_flags(item);
  const int16_t start_row = item[form_item::kRow];
  const int16_t end_row = item[form_item::kLineEndRow];
  uint8_t& first = item[form_item::kLineText];
  if (start_row < end_row) {
    if (first == '|') first = static_cast<uint8_t>(frame_vertical_line());
    char text[kItemSize];
    item_text(item, form_item::kLineText, kLongestLineText, text);
    const uint8_t step = item[form_item::kLineStep];
    // Used only for steps above 128, where it lies between 1 and 127, so the loop always moves
    // down. Step 254 gives 2: a counter from row 10 to row 14 starting at 1 shows 1, 2 and 3 in
    // rows 10, 12 and 14.
    const int rows_per_counter = 256 - step;  // minus the negative step
    // The item's text is the counter's first value; a text without leading digits starts it at 0.
    int counter = std::atoi(text);
    for (int16_t row = start_row; row <= end_row;) {
      if (step <= kLargestLineStep) {
        console::print_at(row, item[form_item::kColumn], flags, "%s", {text});
        // A repeated text goes on every row whatever its step byte says, so a step of 0 cannot
        // stall the loop.
        ++row;
      } else {
        console::print_at(row, item[form_item::kColumn], flags, "%*d",
                          {int{item[form_item::kCounterWidth]}, counter});
        ++counter;
        row = static_cast<int16_t>(row + rows_per_counter);
      }
    }
    return;
  }
  if (first == '~') first = static_cast<uint8_t>(frame_horizontal_line());
  // Both end columns are included: 5 to 15 gives 11 characters. An end column left of the start
  // draws nothing.
  const int width = item[form_item::kLineEndColumn] - item[form_item::kColumn] + 1;
  if (width > 0) {
    console::print_at(start_row, item[form_item::kColumn], flags, "%*r", {width, static_cast<char>(first)});
  }
}

// The form's items from its first one, in order, while they belong to it.
uint8_t* item_of_form(int index, uint8_t form) {
  // A null result means either the end of the loaded items or the first item of another form, so
  // callers can walk on from a form's first item without knowing how many it has.
  uint8_t* item = form_item_at(index);
  return item != nullptr && item[form_item::kForm] == form ? item : nullptr;
}

// The form number as items hold it; -1 for a number no item can hold.
int form_byte(int16_t form) {
  return form >= 0 && form < 0xFF ? form : -1;
}

// The field items of one occurrence, each at its position shifted by the occurrence.
template <typename EachField>
int16_t walk_form_fields(int16_t form, int16_t occurrence, EachField each_field) {
  // Tested before the number is narrowed to a byte, since 257 would otherwise become form 1.
  if (form_byte(form) < 0) return kFormWithoutItems;
  const uint8_t number = static_cast<uint8_t>(form);
  int16_t row_offset = 0;
  int16_t column_offset = 0;
  int first_field = -1;
  const int16_t status = repeat_offsets(number, occurrence, &row_offset, &column_offset, &first_field);
  if (status != 0) return status;
  // The walk relies on the field items standing together: the first item of another kind ends it.
  // Without a first field the loop does not run and the result is 0.
  for (int index = first_field; index >= 0; ++index) {
    uint8_t* item = item_of_form(index, number);
    if (item == nullptr || item[form_item::kKind] != kField) break;
    each_field(item, row_offset, column_offset);
  }
  return 0;
}

}  // namespace

void blank_form_rectangle(int16_t form) {
  if (form_byte(form) < 0) return;
  const uint8_t number = static_cast<uint8_t>(form);
  const int first = first_form_item(number);
  const uint8_t* header = nullptr;
  // The header need not be the form's first item, but the search stays within the form. A missing
  // form has a negative first index and skips the loop.
  for (int index = first; index >= 0 && header == nullptr; ++index) {
    const uint8_t* item = item_of_form(index, number);
    if (item == nullptr) break;
    if (item[form_item::kKind] == kFormHeader) header = item;
  }
  if (header == nullptr) return;
  // The right column is included: 10 to 20 blanks 11 columns. The bottom row is included as well.
  const int width = header[form_item::kRightColumn] - header[form_item::kColumn] + 1;
  if (width <= 0) return;
  for (int16_t row = header[form_item::kRow]; row <= header[form_item::kBottomRow]; ++row) {
    console::print_at(row, header[form_item::kColumn], 0, "%*r", {width, ' '});
  }
}

int16_t paint_form(int16_t form) {
  // A number no item can hold is treated like a form that was not found, so both show the same
  // message.
  const int first = form_byte(form) >= 0 ? first_form_item(static_cast<uint8_t>(form)) : -1;
  if (first < 0) return show_message(kFormMissingLocation, kFormNotFound);
  for (int index = first;; ++index) {
    uint8_t* item = item_of_form(index, static_cast<uint8_t>(form));
    // Items of higher kinds end the painting, so a text placed behind the first field item is not
    // drawn. The header is passed without drawing anything.
    if (item == nullptr || item[form_item::kKind] > kLineOrCounter) break;
    if (item[form_item::kKind] == kText) paint_text(item);
    if (item[form_item::kKind] == kLineOrCounter) paint_line(item);
  }
  return 0;
}

int16_t show_form_fields(int16_t form, int16_t occurrence) {
  return walk_form_fields(form, occurrence, [](uint8_t* item, int16_t row_offset, int16_t column_offset) {
    const int16_t status = show_field(item, row_offset, column_offset);
    // A field that cannot be shown gets its message and the walk goes on with the next one. The
    // caller still receives 0, because the result covers only the occurrence's offsets.
    if (status != 0) show_message(kShowFieldLocation, status);
  });
}

int16_t blank_form_fields(int16_t form, int16_t occurrence) {
  // Only the screen is blanked, in flags 1 whatever the field's own attribute; the values stay and
  // can be shown again.
  return walk_form_fields(form, occurrence, [](uint8_t* item, int16_t row_offset, int16_t column_offset) {
    console::print_at(static_cast<int16_t>(item[form_item::kRow] + row_offset),
                      static_cast<int16_t>(item[form_item::kColumn] + column_offset), 1, "%*r",
                      {int{item[form_item::kWidth]}, ' '});
  });
}

int16_t screen_reset(int16_t mode) {
  // Zero and negative modes belong to the screen frame's reset. Only positive numbers can name a
  // form, so form 0 cannot be blanked this way.
  if (mode <= 0) return dialogs::screen_reset(static_cast<dialogs::ScreenResetMode>(mode));
  console::set_attributes(0);
  blank_form_rectangle(mode);
  return 0;
}

}  // namespace forms
