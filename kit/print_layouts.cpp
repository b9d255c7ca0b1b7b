// Compiles the layout sources (see print_layouts.h). A section is drawn as its lines;
// columns count from 1 as the page writer places them.
#include "kit/print_layouts.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "kit/bytes.h"
#include "kit/field_item.h"
#include "kit/picture.h"
#include "report/print_layout.h"

namespace kit {
namespace {

namespace l = report::layout_item;
namespace lf = report::layout_file;
namespace layout_kind = report::layout_kind;

using Record = std::array<uint8_t, lf::kRecordSize>;

// Starts from an all-zero record, so bytes that a kind of record doesn't fill stay 0. The casts to
// one byte lose nothing because the callers have already limited program, report, section, line
// and column to 255 or less.
Record make_record(int program, int report, int section, int line, uint8_t kind, int column) {
  Record r{};
  r[lf::kProgram] = static_cast<uint8_t>(program);
  r[lf::kReport] = static_cast<uint8_t>(report);
  r[lf::kSection] = static_cast<uint8_t>(section);
  r[lf::kLine] = static_cast<uint8_t>(line);
  r[lf::kKind] = kind;
  r[lf::kColumn] = static_cast<uint8_t>(column);
  return r;
}

// Compares just the leading key bytes: program, report, section, line and kind. The column is not
// part of the key, so two texts on one line count as equal here and their order depends on the
// sort being stable.
bool by_key(const Record& a, const Record& b) {
  return std::lexicographical_compare(a.begin(), a.begin() + lf::kKeySize, b.begin(),
                                      b.begin() + lf::kKeySize);
}

class ReportCompiler {
 public:
  ReportCompiler(Reader& reader, const Dictionary& dictionary, const std::string& module)
      : reader_(reader), dictionary_(dictionary), module_(module) {}
  // `out` and `reports` belong to the caller and outlive one source, which is how a report defined
  // in two sources is noticed.
  bool compile(const toml::table& report, std::vector<Record>& out, std::set<std::pair<int, int>>& reports);

 private:
  bool section(const toml::table& t, int program, int report, int width, std::vector<Record>& out,
               std::set<int>& sections, std::set<std::pair<int, int>>& variables);
  Reader& reader_;
  const Dictionary& dictionary_;
  const std::string& module_;
};

// Appends the section's header, then its repeat record if it has one, then the sorted items.
// Returning false leaves records behind in `out`, which does no harm because compile() then drops
// the whole batch.
bool ReportCompiler::section(const toml::table& t, int program, int report, int width,
                             std::vector<Record>& out, std::set<int>& sections,
                             std::set<std::pair<int, int>>& variables) {
  reader_.allow_keys(t, {"number", "kind", "repeat", "lines", "fields"});
  std::optional<int64_t> number = reader_.integer(t, "number", 1, 255);
  char kind = reader_.letter_or(t, "kind", "NR", 'N');
  if (!number) return false;
  int s = static_cast<int>(*number);
  std::string what = "report " + std::to_string(report) + " of program " + std::to_string(program) +
                     ", section " + std::to_string(s) + ": ";
  // insert() reports in its second member whether the number was new, so this one call both tests
  // and records it.
  if (!sections.insert(s).second) {
    reader_.fail(t, what + "the section is defined twice");
    return false;
  }
  const toml::node* lines = t.get("lines");
  if (!lines) {
    reader_.fail(t, what + "\"lines\" is missing");
    return false;
  }
  // The last argument makes the messages count columns from 1, while the picture itself still
  // counts from 0. That is why 1 is added to rows and columns in the records below.
  std::optional<Picture> picture =
      read_picture(reader_, *lines, PictureKind::report, l::kTextPrinted, width, 1);
  if (!picture) return false;
  if (picture->rows < 1 || picture->rows > 255) {
    reader_.fail(*lines, what + "a section has 1 to 255 lines");
    return false;
  }
  Record header = make_record(program, report, s, 0, layout_kind::kHeader, 1);
  header[l::kSectionKind] = static_cast<uint8_t>(kind);
  header[l::kSectionLines] = static_cast<uint8_t>(picture->rows);
  out.push_back(header);
  std::vector<Record> items;
  for (const PictureText& text : picture->texts) {
    Record r = make_record(program, report, s, text.row + 1, layout_kind::kText, text.column + 1);
    put_zstring(r.data() + l::kText, lf::kRecordSize - l::kText, text.text);
    items.push_back(r);
  }
  for (const PictureRun& run : picture->runs) {
    Record r = make_record(program, report, s, run.row + 1, layout_kind::kFill, run.column + 1);
    // The last column is inclusive: a rule over the columns 0 to 79 of the picture is stored as 1
    // to 80.
    r[l::kFillLastColumn] = static_cast<uint8_t>(run.end_column + 1);
    r[l::kFillCharacter] = static_cast<uint8_t>(run.character);
    items.push_back(r);
  }
  const toml::table* fields = reader_.subtable(t, "fields");
  // Starts at the drawn width and grows with the fields, since a field may be wider than its
  // marker. The repeat check below needs the final value, so the fields have to be read first.
  int extent = picture->width;  // columns the section covers, fields included
  for (const PictureMarker& marker : picture->markers) {
    const toml::node* node = fields ? fields->get(marker.name) : nullptr;
    int line = picture->source_lines[static_cast<size_t>(marker.row)];
    if (!node || !node->is_table()) {
      reader_.fail_at_line(
          line, what + "the lines mark field \"" + marker.name + "\", which \"fields\" does not define");
      return false;
    }
    const toml::table& f = *node->as_table();
    std::optional<FieldSpec> spec =
        read_field_spec(reader_, f, what, marker.name, FieldUse::report, dictionary_, module_, marker.length);
    if (!spec) return false;
    // The marker's column counts from 0, so the sum is the field's last column counted from 1. A
    // marker at column 4 with a width of 8 ends at 12, which fails on a line of 10.
    if (marker.column + spec->width > width) {
      reader_.fail(f, what + "field \"" + marker.name + "\" ends at column " +
                          std::to_string(marker.column + spec->width) + ", beyond the line width of " +
                          std::to_string(width));
      return false;
    }
    Record r = make_record(program, report, s, marker.row + 1, layout_kind::kField, marker.column + 1);
    put_field_bytes(r.data(), *spec);
    r[l::kPrintStyle] = static_cast<uint8_t>(spec->edit);
    // The marker reserves only its own length in the picture. A wider field could print over the
    // text or line to its right, so the real width is tested here.
    if (std::string covered = covered_by_field(*picture, marker, spec->width); !covered.empty()) {
      reader_.fail(f, what + "field \"" + marker.name + "\" (" + std::to_string(spec->width) +
                          " wide) runs into " + covered);
      return false;
    }
    // Collects pairs of section and number. A variable printed twice in one section counts once,
    // but the same variable in two sections counts twice.
    if (spec->variable) variables.insert({s, std::min<int>(spec->number, 255)});
    extent = std::max(extent, marker.column + spec->width);
    items.push_back(r);
  }
  // The reverse of the check above: a field that is defined but not marked would otherwise vanish
  // from the report without a word, for example after a misspelt marker.
  for (const auto& [key, value] : *(fields ? fields : &kNoTable)) {
    bool marked = std::any_of(picture->markers.begin(), picture->markers.end(),
                              [&name = key](const PictureMarker& m) { return m.name == name.str(); });
    if (!marked) {
      reader_.fail(value, what + "field \"" + std::string(key.str()) + "\" is not marked in the lines");
      return false;
    }
  }
  if (const toml::node* repeat = t.get("repeat")) {
    const toml::array* offsets = repeat->as_array();
    if (kind != 'R' || !offsets || offsets->empty() ||
        offsets->size() > static_cast<size_t>(l::kMostRepeatOffsets)) {
      reader_.fail(*repeat, what + "\"repeat\" lists 1 to 27 column offsets of a section of kind \"R\"");
      return false;
    }
    Record r = make_record(program, report, s, 0, layout_kind::kRepeat, 1);
    r[l::kRepeatCount] = static_cast<uint8_t>(offsets->size());
    for (size_t k = 0; k < offsets->size(); ++k) {
      std::optional<int64_t> o = offsets->get(k)->value<int64_t>();
      // An offset shifts the whole section to the right. With an extent of 6 and a line width of
      // 20, offset 14 still fits (20) and offset 15 does not (21).
      if (!o || *o < 0 || *o + extent > width) {
        reader_.fail(*offsets->get(k), what + "repetition " + std::to_string(k + 1) +
                                           " runs beyond the line width of " + std::to_string(width));
        return false;
      }
      r[l::kRepeatOffsets + k] = static_cast<uint8_t>(*o);
    }
    out.push_back(r);
  }
  // Texts, fills and fields were gathered kind by kind; this puts them in line order, then by
  // kind, then by column. The later sort in compile() ignores the column and keeps this order
  // because it is stable.
  std::stable_sort(items.begin(), items.end(), [](const Record& a, const Record& b) {
    if (a[lf::kLine] != b[lf::kLine]) return a[lf::kLine] < b[lf::kLine];
    if (a[lf::kKind] != b[lf::kKind]) return a[lf::kKind] < b[lf::kKind];
    return a[lf::kColumn] < b[lf::kColumn];
  });
  out.insert(out.end(), items.begin(), items.end());
  return reader_.ok();
}

// Compiles one report into a local list first, because its header carries the number of records
// and variables, known only once the sections are done.
bool ReportCompiler::compile(const toml::table& report, std::vector<Record>& out,
                             std::set<std::pair<int, int>>& reports) {
  reader_.allow_keys(
      report, {"program", "number", "title", "page_length", "line_width", "bottom_reserve", "section"});
  std::optional<int64_t> program = reader_.integer(report, "program", 0, 255);
  std::optional<int64_t> number = reader_.integer(report, "number", 1, 255);
  std::optional<std::string> title = reader_.text(report, "title", l::kTitleMax);
  std::optional<int64_t> page = reader_.integer(report, "page_length", 1, 255);
  std::optional<int64_t> width = reader_.integer(report, "line_width", 1, 255);
  int64_t reserve = reader_.integer_or(report, "bottom_reserve", 0, 254, 0);
  if (!program || !number || !title || !page || !width) return false;
  int p = static_cast<int>(*program), r = static_cast<int>(*number);
  if (!reports.insert({p, r}).second) {
    reader_.fail(report,
                 "report " + std::to_string(r) + " of program " + std::to_string(p) + " is defined twice");
    return false;
  }
  // At least one printable line must remain: a page of 60 lines accepts a reserve of up to 59.
  if (reserve >= *page) {
    reader_.fail(report, "the bottom reserve leaves no line of the page");
    return false;
  }
  std::vector<Record> records;
  std::set<int> sections;
  std::set<std::pair<int, int>> variables;
  for (const toml::table* t : reader_.tables(report, "section"))
    if (!section(*t, p, r, static_cast<int>(*width), records, sections, variables)) return false;
  if (!reader_.ok()) return false;
  // Sections may stand in the source in any order; this brings them into number order. The report
  // header stays out of the sort and goes in front, which agrees with the key order since it has
  // section 0 and sections start at 1.
  std::stable_sort(records.begin(), records.end(), by_key);
  Record header = make_record(p, r, 0, 0, layout_kind::kHeader, 1);
  // The count includes the report header itself, hence the 1 added.
  put_be16(header.data() + l::kRecordCount, static_cast<uint16_t>(records.size() + 1));
  put_be16(header.data() + l::kVariableCount, static_cast<uint16_t>(variables.size()));
  header[l::kPageLength] = static_cast<uint8_t>(*page);
  header[l::kLineWidth] = static_cast<uint8_t>(*width);
  put_zstring(header.data() + l::kTitle, l::kTitleMax + 1, *title);
  header[l::kBottomReserve] = static_cast<uint8_t>(reserve);
  out.push_back(header);
  out.insert(out.end(), records.begin(), records.end());
  return true;
}

}  // namespace

std::optional<FileImage> compile_print_layouts(const std::vector<const Source*>& sources,
                                               const Dictionary& dictionary, const std::string& module,
                                               std::string& error) {
  std::vector<Record> records;
  std::set<std::pair<int, int>> reports;
  // One error ends the whole compilation: no image is returned, and `error` holds the message of
  // the source that failed.
  for (const Source* source : sources) {
    Reader reader(*source);
    reader.allow_keys(source->root(), {"report"});
    ReportCompiler compiler(reader, dictionary, module);
    for (const toml::table* report : reader.tables(source->root(), "report"))
      if (!compiler.compile(*report, records, reports)) break;
    if (!reader.ok()) {
      error = reader.error();
      return std::nullopt;
    }
  }
  // Each report's records stay together behind its header: reports are ordered by
  // (program, report) and the records within one are already in key order.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return std::make_pair(a[lf::kProgram], a[lf::kReport]) < std::make_pair(b[lf::kProgram], b[lf::kReport]);
  });
  FileImage image(lf::kRecordSize, 1);
  for (const Record& r : records) std::copy(r.begin(), r.end(), image.record(image.append()));
  // The records start behind the file's own header record, which is left out of the count.
  image.set_full_header(image.record_count() - 1);
  return image;
}

}  // namespace kit
