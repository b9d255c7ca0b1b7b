// Compiles the form sources (see screen_formats.h).
//
// Within a form the items stand in this order, because painting stops at the first
// item of kind above 2 and showing fields stops at the first item that is not a
// field: the form header, texts and lines, the fields in reading order, then value
// checks, the repeat positions and the look-up definitions.
#include "kit/screen_formats.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/screen_formats.h"
#include "kit/bytes.h"
#include "kit/field_item.h"
#include "kit/picture.h"

namespace kit {
namespace {

namespace f = forms::form_item;
namespace sf = forms::screen_format_file;
namespace item_kind = forms::item_kind;

// A line's text or a counter's first number ends before the counter width.
constexpr size_t kLineTextMax = f::kCounterWidth - f::kLineText - 1;

// Rows and columns of forms count from 0, so the last cell is row 24, column 79. Report layouts
// differ: their records count from 1.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

using Item = std::array<uint8_t, f::kSize>;

// Starts from an all-zero item, so whatever a kind of item doesn't fill stays 0, including the end
// of short texts. Row and column are stored as given, counted from 0 on the screen.
Item make_item(int program, int form, uint8_t kind, int row, int column) {
  Item item{};
  item[sf::kProgramNumber] = static_cast<uint8_t>(program);
  item[sf::kStoredForm] = static_cast<uint8_t>(form);
  item[sf::kStoredKind] = kind;
  item[sf::kStoredRow] = static_cast<uint8_t>(row);
  item[sf::kStoredColumn] = static_cast<uint8_t>(column);
  return item;
}

// What one program has gathered over its forms, possibly from several sources. The items stay
// grouped by form in rising form number, an order that compile() keeps up with each insertion.
struct ProgramItems {
  std::vector<Item> items;  // without the header
  // Adds up the fields bound to variables over the program's forms; the same variable on two forms
  // counts twice.
  int variables = 0;
};

// One form while it is compiled: its program and number, the prefix of its errors,
// the picture's origin, and the items made so far by kind of place (the frame and the
// fields in order, then the value checks and repeat positions, then the look-ups).
struct FormBeingCompiled {
  FormBeingCompiled(int program_number, int form_number, ProgramItems& program_items)
      : program(program_number),
        number(form_number),
        what("form " + std::to_string(form_number) + " of program " + std::to_string(program_number) + ": "),
        target(program_items) {}
  int program;
  int number;
  std::string what;  // "form 1 of program 13: "
  // Refers to the program's entry in the caller's map. Entries of a std::map don't move when
  // others are added, so the reference stays good.
  ProgramItems& target;
  // The screen cell of the picture's first character, set by frame(). Places in the picture are
  // relative, and this origin is added to turn them into screen positions.
  int origin_row = 0;
  int origin_column = 0;
  // Filled by frame(); fields() reads it without testing, so frame() has to succeed first.
  std::optional<Picture> picture;
  std::vector<PictureMarker> markers;  // in reading order, once the fields are read
  std::vector<Item> items;
  std::vector<Item> checks;
  std::vector<Item> lookups;
  // Filled by fields() and read by repetitions(), which moves these cells to see whether a
  // repeated field still fits on the screen.
  std::vector<std::pair<int, int>> field_cells;  // row and last column of each field

  Item item(uint8_t kind, int row, int column) const { return make_item(program, number, kind, row, column); }
};

class FormCompiler {
 public:
  FormCompiler(Reader& reader, const Dictionary& dictionary, const std::string& module)
      : reader_(reader), dictionary_(dictionary), module_(module) {}

  // Adds the finished form to its program's items, or returns false and leaves the items of that
  // program as they were.
  bool compile(const toml::table& form, std::map<int, ProgramItems>& programs);

 private:
  // The form header with the area it blanks, and the picture's texts and lines.
  bool frame(const toml::table& form, FormBeingCompiled& state);
  // The numbered counters, each a line item of a counter's step.
  bool counters(const toml::table& form, FormBeingCompiled& state);
  // The fields the picture marks, with their value checks and look-up definitions.
  bool fields(const toml::table& form, FormBeingCompiled& state);
  // The positions of the further occurrences of the form's fields.
  bool repetitions(const toml::table& form, FormBeingCompiled& state);
  // `what` names the field's form and the field ("form 1 of program 13: field "x": ").
  bool value_check(const toml::table& field, const std::string& what, Item& check);
  bool lookup(const toml::table& field, const std::string& what, Item& item);

  Reader& reader_;
  const Dictionary& dictionary_;
  const std::string& module_;
};

// Fills `check` from the first form of check it finds: a list, then a file, then a range. The byte
// at kCheckKind records which one it was: '3' for a list, '1' for an index, 'D' for a data file
// and 'R' for a range.
bool FormCompiler::value_check(const toml::table& field, const std::string& what, Item& check) {
  const toml::table* t = reader_.subtable(field, "check");
  if (!t) return false;
  reader_.allow_keys(*t, {"list", "index", "record_in", "range", "module"});
  std::string module = reader_.text_or(*t, "module", 4, module_);
  if (const toml::node* list = t->get("list")) {
    const toml::array* values = list->as_array();
    std::string joined;
    int count = 0;
    for (const toml::node& v : *(values ? values : &kNoArray)) {
      // The "|" ends each value in the stored list, so a value that contained one would be read as
      // two.
      if (!v.is_string() || (**v.as_string()).find('|') != std::string::npos) {
        reader_.fail(v, what + "a list value is a text without \"|\"");
        return false;
      }
      joined += **v.as_string() + "|";
      ++count;
    }
    // The list must end before the byte that holds the check's kind. The values "A" and "BC"
    // become "A|BC|", which takes 5 bytes. Each value costs at least its "|", so the limit on
    // bytes also limits the count.
    if (count == 0 || joined.size() > static_cast<size_t>(f::kCheckKind - f::kListValues)) {
      reader_.fail(*list, what + "the values with their \"|\" take " + std::to_string(joined.size()) +
                              " bytes; a value check holds 1 to " +
                              std::to_string(f::kCheckKind - f::kListValues));
      return false;
    }
    check[f::kCheckKind] = '3';
    check[f::kListCount] = static_cast<uint8_t>(count);
    std::copy(joined.begin(), joined.end(), check.begin() + f::kListValues);
  } else if (t->contains("index") || t->contains("record_in")) {
    bool index = t->contains("index");
    std::optional<int64_t> file = reader_.integer(*t, index ? "index" : "record_in", 1, 254);
    if (!file) return false;
    const FileDef* def = dictionary_.file(static_cast<uint8_t>(*file));
    // The dictionary is consulted only for files of the module being compiled. A file of another
    // module is stored as written, without a check of its number or kind.
    if (module == module_ && (!def || def->kind != (index ? FileKind::index : FileKind::data))) {
      reader_.fail(*t, what + "file " + std::to_string(*file) + " is no " + (index ? "index" : "data file") +
                           " of the dictionary");
      return false;
    }
    check[f::kCheckKind] = index ? '1' : 'D';
    put_zstring(check.data() + f::kCheckModuleCode, 5, module);
    check[f::kCheckFileNumber] = static_cast<uint8_t>(*file);
  } else if (const toml::node* range = t->get("range")) {
    const toml::array* bounds = range->as_array();
    // The sizes are compared with >= to leave room for the zero that ends each text: the low bound
    // must end before the high bound starts, and the high bound before the kind byte.
    if (!bounds || bounds->size() != 2 || !bounds->get(0)->is_string() || !bounds->get(1)->is_string() ||
        (**bounds->get(0)->as_string()).size() >= static_cast<size_t>(f::kHighBound - f::kLowBound) ||
        (**bounds->get(1)->as_string()).size() >= static_cast<size_t>(f::kCheckKind - f::kHighBound)) {
      reader_.fail(*range, what + "a range is [low, high], texts of at most 11 and 13 characters");
      return false;
    }
    check[f::kCheckKind] = 'R';
    put_zstring(check.data() + f::kLowBound, f::kHighBound - f::kLowBound, **bounds->get(0)->as_string());
    put_zstring(check.data() + f::kHighBound, f::kCheckKind - f::kHighBound, **bounds->get(1)->as_string());
  } else {
    reader_.fail(*t, what + "a check is a list, an index, a record_in file or a range");
    return false;
  }
  // Also turns a complaint that the reader has noted along the way, such as an unknown key, into a
  // failure.
  return reader_.ok();
}

// Fills `item` with the data file, the optional index and the fields to show. An index or code of
// 0 means that none is given, so the checks below pass over it.
bool FormCompiler::lookup(const toml::table& field, const std::string& field_what, Item& item) {
  const toml::table* t = reader_.subtable(field, "lookup");
  if (!t) return false;
  reader_.allow_keys(*t, {"file", "index", "code", "description", "justify", "module"});
  std::string what = field_what + "look-up ";
  std::optional<int64_t> file = reader_.integer(*t, "file", 1, 254);
  int64_t index = reader_.integer_or(*t, "index", 0, 254, 0);
  int64_t code = reader_.integer_or(*t, "code", 0, 65534, 0);
  std::optional<int64_t> description = reader_.integer(*t, "description", 1, 65534);
  char justify = reader_.letter_or(*t, "justify", "LR", 'L');
  std::string module = reader_.text_or(*t, "module", 4, module_);
  if (!file || !description) return false;
  // As with value checks, files of another module can't be compared with this dictionary, so their
  // numbers are taken as they are.
  if (module == module_) {
    const FileDef* data = dictionary_.file(static_cast<uint8_t>(*file));
    const FileDef* idx = index ? dictionary_.file(static_cast<uint8_t>(index)) : nullptr;
    // Stays empty when all is well. The order of the tests matters: the first one settles that the
    // data file exists, and the field tests after it rely on that.
    std::string wrong;
    if (!data || data->kind != FileKind::data)
      wrong = "file " + std::to_string(*file) + " is no data file";
    else if (!data->field(2, static_cast<uint16_t>(*description)))
      wrong = "file " + std::to_string(*file) + " has no field " + std::to_string(*description);
    else if (code && !data->field(2, static_cast<uint16_t>(code)))
      wrong = "file " + std::to_string(*file) + " has no field " + std::to_string(code);
    else if (index && (!idx || idx->kind != FileKind::index || idx->over != *file))
      wrong = "file " + std::to_string(index) + " is no index over file " + std::to_string(*file);
    if (!wrong.empty()) {
      reader_.fail(*t, what + wrong);
      return false;
    }
  }
  put_be16(item.data() + f::kLookupCodeField, static_cast<uint16_t>(code));
  put_be16(item.data() + f::kLookupDescriptionField, static_cast<uint16_t>(*description));
  put_zstring(item.data() + f::kLookupModuleCode, 5, module);
  item[f::kLookupDataFile] = static_cast<uint8_t>(*file);
  item[f::kLookupIndexFile] = static_cast<uint8_t>(index);
  item[f::kLookupJustification] = static_cast<uint8_t>(justify);
  return true;
}

// Runs the four steps on one form, then inserts its items into the program in a single block.
bool FormCompiler::compile(const toml::table& form, std::map<int, ProgramItems>& programs) {
  reader_.allow_keys(
      form, {"program", "number", "at", "area", "picture", "fields", "highlight", "repeat", "counters"});
  std::optional<int64_t> program = reader_.integer(form, "program", 0, 255);
  std::optional<int64_t> number = reader_.integer(form, "number", 1, 254);
  if (!program || !number) return false;
  FormBeingCompiled state(static_cast<int>(*program), static_cast<int>(*number),
                          programs[static_cast<int>(*program)]);
  // Every stored form has at least its header item, so looking through the items finds any form
  // with this number, even one from an earlier source.
  for (const Item& existing : state.target.items)
    if (existing[sf::kStoredForm] == state.number) {
      reader_.fail(form, state.what + "the form is defined twice");
      return false;
    }
  // The order is fixed: frame() sets the origin and the picture that fields() uses, and fields()
  // gathers the markers and cells that repetitions() uses. It also puts the counters before the
  // fields, where painting still reaches them.
  if (!frame(form, state) || !counters(form, state) || !fields(form, state) || !repetitions(form, state)) {
    return false;
  }
  std::vector<Item>& items = state.items;
  // Fields are already last in `items`, so the value checks and repeat positions follow them, and
  // the look-ups close the form.
  items.insert(items.end(), state.checks.begin(), state.checks.end());
  items.insert(items.end(), state.lookups.begin(), state.lookups.end());
  // Forms follow each other in number order within the program.
  auto at = std::find_if(state.target.items.begin(), state.target.items.end(),
                         [&](const Item& i) { return i[sf::kStoredForm] > state.number; });
  // The block goes in front of the first form with a higher number: with forms 1 and 3 present,
  // form 2 lands before the header of 3. If no higher number exists, it goes to the end.
  state.target.items.insert(at, items.begin(), items.end());
  return reader_.ok();
}

// Reads the position and the picture, then writes the form header, the texts and the lines.
bool FormCompiler::frame(const toml::table& form, FormBeingCompiled& state) {
  const std::string& what = state.what;
  // Without "at" the picture starts at row 2, column 0.
  int top = 2, left = 0;
  if (const toml::node* at = form.get("at")) {
    const toml::array* pair = at->as_array();
    if (!pair || pair->size() != 2 || !pair->get(0)->is_integer() || !pair->get(1)->is_integer()) {
      reader_.fail(*at, what + "\"at\" is [row, column] of the picture's first character");
      return false;
    }
    top = static_cast<int>(*pair->get(0)->value<int64_t>());
    left = static_cast<int>(*pair->get(1)->value<int64_t>());
    if (top < 0 || top >= kScreenRows || left < 0 || left >= kScreenColumns) {
      reader_.fail(*at, what + "\"at\" lies outside the 80 x 25 screen");
      return false;
    }
  }
  const toml::node* picture_node = form.get("picture");
  if (!picture_node) {
    reader_.fail(form, what + "\"picture\" is missing");
    return false;
  }
  state.origin_row = top;
  state.origin_column = left;
  // The picture may use the columns from `left` to the right edge: starting at column 30, it can
  // be 50 wide. Passing `left` as the origin makes the messages name screen columns.
  state.picture =
      read_picture(reader_, *picture_node, PictureKind::form, f::kTextItemMax, kScreenColumns - left, left);
  if (!state.picture) return false;
  const Picture& picture = *state.picture;
  // A picture starting at row 2 can have up to 23 rows, which fills the screen down to row 24.
  if (top + picture.rows > kScreenRows) {
    reader_.fail(*picture_node, what + "the picture runs below the last screen row");
    return false;
  }
  // The area to blank is by default the picture's own rectangle with inclusive corners: 5 rows
  // from row 2 end at row 6. The max() keeps an empty picture from giving a bottom above its top.
  int bottom = top + std::max(picture.rows, 1) - 1, right = left + std::max(picture.width, 1) - 1;
  if (const toml::node* area = form.get("area")) {
    const toml::array* a = area->as_array();
    bool good = a && a->size() == 4;
    std::array<int, 4> v{};
    for (size_t k = 0; good && k < 4; ++k) {
      std::optional<int64_t> n = a->get(k)->value<int64_t>();
      // Even places are rows and odd ones columns, so each is held against its own limit. After
      // the first bad number the loop stops and `v` is not used.
      good = n && *n >= 0 && *n < (k % 2 == 0 ? kScreenRows : kScreenColumns);
      if (good) v[k] = static_cast<int>(*n);
    }
    if (!good || v[0] > v[2] || v[1] > v[3]) {
      reader_.fail(*area,
                   what + "\"area\" is [top row, left column, bottom row, right column] on the screen");
      return false;
    }
    // Changes only the rectangle in the form header. Texts, lines and fields still count from the
    // picture's origin.
    top = v[0], left = v[1], bottom = v[2], right = v[3];
  }
  std::vector<std::string> highlighted;
  if (const toml::node* h = form.get("highlight"))
    for (const toml::node& t : *(h->as_array() ? h->as_array() : &kNoArray))
      if (t.is_string()) highlighted.push_back(**t.as_string());

  Item header = state.item(item_kind::kFormHeader, top, left);
  header[f::kBottomRow] = static_cast<uint8_t>(bottom);
  header[f::kRightColumn] = static_cast<uint8_t>(right);
  state.items.push_back(header);
  for (const PictureText& text : picture.texts) {
    Item item = state.item(item_kind::kText, state.origin_row + text.row, state.origin_column + text.column);
    // A text is highlighted only if it equals an entry in full. The picture cuts texts at two
    // blanks, so an entry has to name one such piece, not a whole line.
    bool high = std::find(highlighted.begin(), highlighted.end(), text.text) != highlighted.end();
    item[f::kHighlight] = high ? 'H' : ' ';
    put_zstring(item.data() + f::kTextItemText, f::kTextItemMax + 1, text.text);
    state.items.push_back(item);
  }
  for (const PictureRun& run : picture.runs) {
    // Lines and counters share this kind of item, and the step tells them apart: a drawn line has
    // step 1. The end row and column cover both directions, since a run goes either across or
    // down.
    Item item =
        state.item(item_kind::kLineOrCounter, state.origin_row + run.row, state.origin_column + run.column);
    item[f::kHighlight] = ' ';
    item[f::kLineStep] = 1;
    item[f::kLineEndRow] = static_cast<uint8_t>(state.origin_row + run.end_row);
    item[f::kLineEndColumn] = static_cast<uint8_t>(state.origin_column + run.end_column);
    // Just one character is written; the zero behind it, left by make_item, ends the text.
    item[f::kLineText] = static_cast<uint8_t>(run.character);
    state.items.push_back(item);
  }
  return true;
}

// Turns each entry into one item that stands for a whole column of numbers, rather than one item
// for each number.
bool FormCompiler::counters(const toml::table& form, FormBeingCompiled& state) {
  for (const toml::table* c : reader_.tables(form, "counters")) {
    reader_.allow_keys(*c, {"at", "from", "count", "step", "width"});
    const toml::array* at = c->get("at") ? c->get("at")->as_array() : nullptr;
    std::optional<int64_t> count = reader_.integer(*c, "count", 1, kScreenRows);
    int64_t from = reader_.integer_or(*c, "from", -9999, 99999, 1);
    int64_t step = reader_.integer_or(*c, "step", 1, 127, 1);
    int64_t width = reader_.integer_or(*c, "width", 1, 10, 2);
    if (!at || at->size() != 2 || !count) {
      reader_.fail(*c, state.what + "a counter needs \"at\" = [row, column] and \"count\"");
      return false;
    }
    // A value that isn't an integer becomes -1 and is then refused by the test for the screen's
    // edges.
    int row = static_cast<int>(at->get(0)->value<int64_t>().value_or(-1));
    int column = static_cast<int>(at->get(1)->value<int64_t>().value_or(-1));
    // The row of the last number: 10 numbers from row 5 with a step of 2 end at row 5 + 9 * 2 =
    // 23.
    int end_row = row + static_cast<int>((*count - 1) * step);
    if (row < 0 || column < 0 || end_row >= kScreenRows || column + width > kScreenColumns) {
      reader_.fail(*c, state.what + "the counter runs off the screen");
      return false;
    }
    // A step above 128 (256 minus the rows between two numbers) makes the line a counter.
    Item item = state.item(item_kind::kLineOrCounter, row, column);
    item[f::kHighlight] = ' ';
    // The step is limited to 1 to 127, so the stored byte lies between 255 and 129, clear of the 1
    // that marks a drawn line.
    item[f::kLineStep] = static_cast<uint8_t>(256 - step);
    item[f::kLineEndRow] = static_cast<uint8_t>(end_row);
    item[f::kLineEndColumn] = static_cast<uint8_t>(column);
    // The first number is stored as text, at most five characters given the limits on "from"
    // ("-9999" or "99999").
    put_zstring(item.data() + f::kLineText, kLineTextMax + 1, std::to_string(from));
    item[f::kCounterWidth] = static_cast<uint8_t>(width);
    state.items.push_back(item);
  }
  return true;
}

// Goes through the markers, not the definitions, so the items come out in screen order whatever
// the order in the source.
bool FormCompiler::fields(const toml::table& form, FormBeingCompiled& state) {
  const std::string& what = state.what;
  const Picture& picture = *state.picture;
  // Fields, in reading order, each with its value check and look-up definition.
  const toml::table* fields = reader_.subtable(form, "fields");
  std::vector<PictureMarker>& markers = state.markers;
  // A sorted copy, kept in the state because repetitions() takes its first entry as the form's
  // first field.
  markers = picture.markers;
  std::sort(markers.begin(), markers.end(), [](const PictureMarker& a, const PictureMarker& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  // Maps each bound variable to its field's name; a failed emplace shows that the number is
  // already in use on this form.
  std::map<int, std::string> variables;
  for (const PictureMarker& marker : markers) {
    const toml::node* node = fields ? fields->get(marker.name) : nullptr;
    int line = picture.source_lines[static_cast<size_t>(marker.row)];
    if (!node || !node->is_table()) {
      reader_.fail_at_line(
          line, what + "the picture marks field \"" + marker.name + "\", which \"fields\" does not define");
      return false;
    }
    // The address comparison keeps a marker from matching itself. A form can mark a field just
    // once, as its definition yields one item with one place.
    for (const PictureMarker& other : markers)
      if (&other != &marker && other.name == marker.name) {
        reader_.fail_at_line(line, what + "field \"" + marker.name + "\" is marked twice");
        return false;
      }
    const toml::table& t = *node->as_table();
    std::optional<FieldSpec> spec =
        read_field_spec(reader_, t, what, marker.name, FieldUse::form, dictionary_, module_, marker.length);
    if (!spec) return false;
    int row = state.origin_row + marker.row, column = state.origin_column + marker.column;
    // The last column is inclusive: at column 75 a width of 5 ends at 79 and fits, a width of 6
    // ends at 80 and fails.
    if (column + spec->width - 1 >= kScreenColumns) {
      reader_.fail(t, what + "field \"" + marker.name + "\" ends at column " +
                          std::to_string(column + spec->width - 1) + ", beyond column 79");
      return false;
    }
    // A field can be wider than its marker, so the cells it really takes are tested against the
    // rest of the picture.
    if (std::string covered = covered_by_field(picture, marker, spec->width); !covered.empty()) {
      reader_.fail(t, what + "field \"" + marker.name + "\" (" + std::to_string(spec->width) +
                          " wide) runs into " + covered);
      return false;
    }
    if (spec->variable && !variables.emplace(spec->number, marker.name).second) {
      reader_.fail(t, what + "variable " + std::to_string(spec->number) + " is bound twice on the form");
      return false;
    }
    Item item = state.item(item_kind::kField, row, column);
    put_field_bytes(item.data(), *spec);
    item[f::kAttribute] = static_cast<uint8_t>(spec->display);
    item[f::kEntryClass] = static_cast<uint8_t>(spec->entry);
    item[f::kEditCode] = static_cast<uint8_t>(spec->edit);
    item[f::kJustification] = static_cast<uint8_t>(spec->justify);
    item[f::kDecimalsIndex] = spec->decimals_index;
    // Tested first because value_check() also returns false when there is no check; behind this
    // test, false can only mean a failure.
    if (t.contains("check")) {
      // The check carries the same row and column as its field, although it is stored further
      // down, after the last field.
      Item check = state.item(item_kind::kValueCheck, row, column);
      if (!value_check(t, what + "field \"" + marker.name + "\": ", check)) return false;
      state.checks.push_back(check);
      item[f::kValueCheck] = 'Y';
    }
    if (t.contains("lookup")) {
      Item look = state.item(item_kind::kLookupDefinition, row, column);
      if (!lookup(t, what + "field \"" + marker.name + "\": ", look)) return false;
      state.lookups.push_back(look);
    }
    if (spec->variable) ++state.target.variables;
    // Recorded in screen coordinates, so that repetitions() only has to add its shift.
    state.field_cells.push_back({row, column + spec->width - 1});
    // The item is copied here, after the value check has had its chance to set the 'Y'.
    state.items.push_back(item);
  }
  // A definition without a marker has no place on the screen, so it is refused instead of being
  // dropped silently.
  for (const auto& [key, value] : *(fields ? fields : &kNoTable)) {
    bool marked = std::any_of(markers.begin(), markers.end(),
                              [&name = key](const PictureMarker& m) { return m.name == name.str(); });
    if (!marked) {
      reader_.fail(value, what + "field \"" + std::string(key.str()) + "\" is not marked in the picture");
      return false;
    }
  }
  return true;
}

// Stores where the form's first field stands in each further occurrence; the other fields move by
// the same distance. A form without "repeat" passes unchanged.
bool FormCompiler::repetitions(const toml::table& form, FormBeingCompiled& state) {
  const toml::table* repeat = reader_.subtable(form, "repeat");
  if (repeat == nullptr) return true;
  const std::string& what = state.what;
  reader_.allow_keys(*repeat, {"times", "down", "right", "at"});
  if (state.markers.empty()) {
    reader_.fail(*repeat, what + "repeat positions need a field");
    return false;
  }
  // The markers are sorted by now, so the front one is the topmost field, and the leftmost in its
  // row.
  int first_row = state.origin_row + state.markers.front().row;
  int first_column = state.origin_column + state.markers.front().column;
  std::vector<std::pair<int, int>> positions;
  // With "at" the positions are listed one by one; otherwise they follow from the number of times
  // and a fixed distance.
  if (const toml::node* at = repeat->get("at")) {
    for (const toml::node& pair : *(at->as_array() ? at->as_array() : &kNoArray)) {
      const toml::array* rc = pair.as_array();
      if (!rc || rc->size() != 2) {
        reader_.fail(pair, what + "a repeat position is [row, column]");
        return false;
      }
      positions.push_back({static_cast<int>(rc->get(0)->value<int64_t>().value_or(-1)),
                           static_cast<int>(rc->get(1)->value<int64_t>().value_or(-1))});
    }
  } else {
    std::optional<int64_t> times = reader_.integer(*repeat, "times", 1, f::kPositionsPerItem);
    int64_t down = reader_.integer_or(*repeat, "down", 0, kScreenRows, 1);
    int64_t right = reader_.integer_or(*repeat, "right", 0, kScreenColumns, 0);
    if (!times) return false;
    // Counts from 1 because the drawn form is the first occurrence itself: a first field at row 5
    // with times = 3 and down = 1 gives rows 6, 7 and 8.
    for (int k = 1; k <= *times; ++k)
      positions.push_back(
          {first_row + static_cast<int>(down) * k, first_column + static_cast<int>(right) * k});
  }
  if (positions.empty() || positions.size() > static_cast<size_t>(f::kPositionsPerItem)) {
    reader_.fail(*repeat, what + "a form repeats 1 to 12 further times");
    return false;
  }
  Item item = state.item(item_kind::kRepeatPositions, first_row, first_column);
  item[f::kRepeatCount] = static_cast<uint8_t>(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) {
    auto [row, column] = positions[k];
    // The distance from the original to this occurrence. If the first field moves from row 4 to
    // row 6, a field on row 5 moves to row 7.
    int row_shift = row - first_row, column_shift = column - first_column;
    for (const auto& [field_row, last_column] : state.field_cells) {
      // The tests on `row` and `column` themselves also catch the -1 that stands for a position
      // that was not an integer.
      if (field_row + row_shift < 0 || field_row + row_shift >= kScreenRows || row < 0 || column < 0) {
        reader_.fail(*repeat, what + "repetition " + std::to_string(k + 1) + " puts a field off the screen");
        return false;
      }
      if (last_column + column_shift >= kScreenColumns) {
        reader_.fail(*repeat,
                     what + "repetition " + std::to_string(k + 1) + " puts a field beyond column 79");
        return false;
      }
    }
    // Each position takes two bytes, the row and then the column: position 0 uses bytes 0 and 1,
    // position 1 uses bytes 2 and 3.
    item[f::kRepeatPositions + 2 * k] = static_cast<uint8_t>(row);
    item[f::kRepeatPositions + 2 * k + 1] = static_cast<uint8_t>(column);
  }
  // Goes behind the value checks, which are complete by now because fields() has already run.
  state.checks.push_back(item);
  return true;
}

}  // namespace

// Writes the programs in rising number, each as a header record followed by its items, and after
// them a directory that leads from a program number to its header.
std::optional<FileImage> compile_screen_formats(const std::vector<const Source*>& sources,
                                                const Dictionary& dictionary, const std::string& module,
                                                std::string& error) {
  // Shared by all the sources, so a program's forms may be spread over several of them. The map
  // also supplies the rising order for the file.
  std::map<int, ProgramItems> programs;
  for (const Source* source : sources) {
    Reader reader(*source);
    reader.allow_keys(source->root(), {"form"});
    FormCompiler compiler(reader, dictionary, module);
    for (const toml::table* form : reader.tables(source->root(), "form"))
      if (!compiler.compile(*form, programs)) break;
    if (!reader.ok()) {
      error = reader.error();
      return std::nullopt;
    }
  }
  FileImage image(f::kSize, 1);
  // Remembers the record number of each program's header for the directory, which is written last.
  std::map<int, int32_t> header_of;
  for (const auto& [program, content] : programs) {
    int32_t header = image.append();
    header_of[program] = header;
    uint8_t* h = image.record(header);
    h[sf::kProgramNumber] = static_cast<uint8_t>(program);
    // The count includes the program's header record, hence the 1 added.
    put_be16(h + sf::kItemCount, static_cast<uint16_t>(content.items.size() + 1));
    put_be16(h + sf::kVariableCount, static_cast<uint16_t>(content.variables));
    for (const Item& item : content.items) std::copy(item.begin(), item.end(), image.record(image.append()));
  }
  // Taken before the directory is appended, so it is the number of the last record that belongs to
  // a program.
  int32_t highest = image.record_count() - 1;
  // Enough directory records to reach the highest program number, which is the map's last key. If
  // a record held 10 programs, program 25 would need 25 / 10 + 1 = 3 records.
  int groups = programs.empty() ? 0 : programs.rbegin()->first / sf::kProgramsPerDirectoryRecord + 1;
  for (int g = 0; g < groups; ++g) {
    uint8_t* directory = image.record(image.append());
    for (int k = 0; k < sf::kProgramsPerDirectoryRecord; ++k) {
      // The place in the directory follows from the program number alone, so programs without
      // forms keep their slot, and nothing is written into it.
      auto at = header_of.find(g * sf::kProgramsPerDirectoryRecord + k);
      if (at != header_of.end()) put_be32(directory + 4 * k, static_cast<uint32_t>(at->second));
    }
  }
  // Unlike `highest`, this number includes the directory records.
  int32_t records = image.record_count() - 1;
  image.set_header(records + 1, records, records, highest);
  return image;
}

}  // namespace kit
