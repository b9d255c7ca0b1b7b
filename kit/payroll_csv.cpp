// The payroll lists' columns and cells (see payroll_csv.h).
#include "kit/payroll_csv.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/cp437_text.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "values/calendar.h"
#include "values/round_decimal.h"
#include "values/typed_value.h"

namespace kit {

using namespace payroll::fields;
namespace {

namespace ef = payroll::employee_field;
namespace pf = payroll::pay_code_field;
namespace df = payroll::deduction_field;
// Converts payroll record fields to CSV cells and back, driven by one column table per list. On
// the way out, cell_of looks up the field's data type and formats the value from the record
// buffer. On the way in, checked_cell tests and converts a cell by that same type without touching
// the buffer, and put_cell then stores the result. The record must therefore be in the buffer
// before cell_of is called, and the decimals come from read_payroll_decimals, which reads the
// control record.
constexpr int16_t kRecordNumber = 0;
constexpr int16_t kTextField = 108;  // the text of a pay code and of a deduction

// A typed value is at most this long; a longer cell is no value of a field.
constexpr size_t kLongestNumberCell = 40;

// Accepts one leading sign, digits and at most one point, so "-.5" and "5." pass, while "", "+",
// ".", "1e3" and "1,000" do not.
bool plain_number(std::string_view cell) {
  size_t at = 0;
  if (at < cell.size() && (cell[at] == '-' || cell[at] == '+')) ++at;
  size_t digits = 0, points = 0;
  for (; at < cell.size(); ++at) {
    if (cell[at] == '.') {
      ++points;
    } else if (cell[at] >= '0' && cell[at] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

std::string fits_reason(char type, const CsvColumn& column, int decimals) {
  switch (type) {
    case 'I':
      return "a whole number from -32768 to 32767";
    case 'Y':
      return "a whole number from 0 to 255";
    case 'L':
      return "a whole number from -2147483648 to 2147483647";
    case 'F':
      return "a number from -214748.36 to 214748.36";
    default: {
      // The width includes the sign and, with decimals, the point. Width 10 with 4 decimals leaves
      // 10 - 1 - 1 - 4 = 4 digits, so the text names 9999.9999 as the highest value; width 3
      // without decimals gives 99.
      int digits = column.width - 1 - (decimals > 0 ? 1 : 0) - decimals;
      if (digits > 9) digits = 9;
      // A narrow column with many decimals can bring the count below zero, which as a string
      // length would become a huge number.
      const std::string nines(static_cast<size_t>(digits > 0 ? digits : 0), '9');
      const std::string high =
          nines + (decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '9') : "");
      return "a number from -" + high + " to " + high;
    }
  }
}

}  // namespace

int PayrollDecimals::of(Decimals decimals) const {
  switch (decimals) {
    case Decimals::kRate:
      return rate;
    case Decimals::kAmount:
      return amount;
    case Decimals::kQuantity:
      return quantity;
    case Decimals::kTwo:
      return 2;
    case Decimals::kFour:
      return 4;
    default:
      // kNone ends here, so columns without decimals are handled with 0 places.
      return 0;
  }
}

PayrollDecimals read_payroll_decimals(int16_t employees) {
  PayrollDecimals result;
  files::FileHeader counts;
  // When the counts or the control record cannot be read, the caller gets the defaults of 4, 2 and
  // 2 decimals and no sign of the failure.
  if (payroll::read_counts(employees, counts) != 0) return result;
  int32_t zero = 0;
  if (storage::record_op(payroll::kControl, zero, employees, 'G') != 0) return result;
  // Six decimals are the most the rounding keeps.
  const auto decimals = [&](int16_t field) {
    // The value comes from the control record just read, so this must follow the read above. A
    // stored -1 becomes 0 and a stored 9 becomes 6.
    const int32_t value = payroll::whole_field(employees, field, payroll::kControl);
    return value < 0 ? 0 : value > 6 ? 6 : static_cast<int>(value);
  };
  result.rate = decimals(control_field::kRateDecimals);
  result.amount = decimals(control_field::kAmountDecimals);
  result.quantity = decimals(control_field::kQuantityDecimals);
  return result;
}

const std::vector<CsvColumn>& employee_columns() {
  // The widths are those of the posting screens' fields of the same values.
  static const std::vector<CsvColumn> columns = {
      {"employee number", ef::kNumber, 6, Decimals::kNone},
      {"name", ef::kName, 29, Decimals::kNone},
      {"pay type", ef::kPayType, 3, Decimals::kNone},
      {"status", ef::kStatus, 1, Decimals::kNone},
      {"department", ef::kDepartment, 8, Decimals::kNone},
      {"W.C. code", ef::kCompensationCode, 6, Decimals::kNone},
      {"union", ef::kUnion, 3, Decimals::kNone},
      {"selection 1", ef::kSelection1, 6, Decimals::kNone},
      {"selection 2", ef::kSelection2, 6, Decimals::kNone},
      {"selection 3", ef::kSelection3, 6, Decimals::kNone},
      {"periods per year", ef::kPeriodsPerYear, 3, Decimals::kNone},
      {"first work day", ef::kFirstWorkDay, 2, Decimals::kNone},
      {"pay code 1", payroll::kStandingSlotFields[0].pay_code, 3, Decimals::kNone},
      {"rate 1", payroll::kStandingSlotFields[0].rate, 10, Decimals::kRate},
      {"hours 1", payroll::kStandingSlotFields[0].hours, 10, Decimals::kTwo},
      {"units", ef::kStandingUnits, 10, Decimals::kQuantity},
      {"unit rate", ef::kStandingUnitRate, 9, Decimals::kRate},
      {"pay code 2", payroll::kStandingSlotFields[1].pay_code, 3, Decimals::kNone},
      {"rate 2", payroll::kStandingSlotFields[1].rate, 10, Decimals::kRate},
      {"hours 2", payroll::kStandingSlotFields[1].hours, 10, Decimals::kTwo},
      {"pay code 3", payroll::kStandingSlotFields[2].pay_code, 3, Decimals::kNone},
      {"rate 3", payroll::kStandingSlotFields[2].rate, 10, Decimals::kRate},
      {"hours 3", payroll::kStandingSlotFields[2].hours, 10, Decimals::kTwo},
      {"pay code 4", payroll::kStandingSlotFields[3].pay_code, 3, Decimals::kNone},
      {"rate 4", payroll::kStandingSlotFields[3].rate, 10, Decimals::kRate},
      {"pay code 5", payroll::kStandingSlotFields[4].pay_code, 3, Decimals::kNone},
      {"rate 5", payroll::kStandingSlotFields[4].rate, 10, Decimals::kRate},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference and pointers to its columns.
  return columns;
}

const std::vector<CsvColumn>& pay_code_columns() {
  // The row order is the order of the cells in a line. The first column is the record number,
  // which is no field of the data record; the ten entry switches follow the description in index
  // order.
  static const std::vector<CsvColumn> columns = {
      {"pay code", kRecordNumber, 3, Decimals::kNone},
      {"description", kTextField, 20, Decimals::kNone},
      {"work order and job", pf::kEntrySwitches[0], 1, Decimals::kNone},
      {"department", pf::kEntrySwitches[1], 1, Decimals::kNone},
      {"time in and out", pf::kEntrySwitches[2], 1, Decimals::kNone},
      {"hours", pf::kEntrySwitches[3], 1, Decimals::kNone},
      {"units (class)", pf::kEntrySwitches[4], 1, Decimals::kNone},
      {"rate", pf::kEntrySwitches[5], 1, Decimals::kNone},
      {"unit rate", pf::kEntrySwitches[6], 1, Decimals::kNone},
      {"tip amount (flat rate)", pf::kEntrySwitches[7], 1, Decimals::kNone},
      {"W.C. code", pf::kEntrySwitches[8], 1, Decimals::kNone},
      {"union", pf::kEntrySwitches[9], 1, Decimals::kNone},
      {"hours times rate", pf::kHoursTimesRate, 1, Decimals::kNone},
      {"base rate", pf::kBaseRateSwitch, 1, Decimals::kNone},
      {"hours kind", pf::kHoursKind, 2, Decimals::kNone},
      {"linked deduction", pf::kLinkedDeduction, 3, Decimals::kNone},
      {"default rate", pf::kDefaultRate, 10, Decimals::kRate},
      {"default units", pf::kDefaultUnits, 10, Decimals::kQuantity},
      {"default unit rate", pf::kDefaultUnitRate, 9, Decimals::kRate},
  };
  return columns;
}

const std::vector<CsvColumn>& deduction_columns() {
  // Both amounts take the rate decimals, not the amount decimals, so with the defaults they show
  // four places.
  static const std::vector<CsvColumn> columns = {
      {"deduction", kRecordNumber, 3, Decimals::kNone},
      {"description", kTextField, 20, Decimals::kNone},
      {"calculation code 1", df::kCalculationCode1, 6, Decimals::kNone},
      {"amount 1", df::kDefaultAmount1, 10, Decimals::kRate},
      {"calculation code 2", df::kCalculationCode2, 6, Decimals::kNone},
      {"amount 2", df::kDefaultAmount2, 10, Decimals::kRate},
  };
  return columns;
}

std::vector<std::string> column_names(const std::vector<CsvColumn>& columns) {
  std::vector<std::string> names;
  // Keeps the table's order, so each name stands above the cells made from the same column.
  for (const CsvColumn& column : columns) names.emplace_back(column.name);
  return names;
}

const CsvColumn* column_not_in_dictionary(const std::vector<CsvColumn>& columns, int16_t handle) {
  for (const CsvColumn& column : columns) {
    // The record number has no dictionary entry and would otherwise be reported as missing.
    if (column.field == kRecordNumber) continue;
    const storage::FieldDescriptor field =
        storage::find_field(storage::kDataRecordType, column.field, handle);
    // A field found under another record type counts as undefined too. The returned pointer points
    // into the caller's table and is valid only as long as that is.
    if (!field || field.record_type() != storage::kDataRecordType) return &column;
  }
  return nullptr;
}

std::string number_cell(double value, int decimals) {
  // Only a NaN differs from itself. These values are named before the rounding, which is left to
  // finite numbers.
  if (!std::isfinite(value)) return value != value ? "nan" : value > 0 ? "inf" : "-inf";
  // Rounding comes first, so the program's own rounding settles the last digit and the formatting
  // below prints a value already rounded.
  values::round_decimal(&value, static_cast<uint8_t>(decimals), 'N');
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // A value that rounds to zero from below is shown as 0, as the screens show it.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
  return text;
}

std::string whole_cell(int64_t value) {
  return std::to_string(value);
}

std::string date_cell(int32_t day_number) {
  if (day_number <= 0) return "";
  const char* text = values::days_to_date(day_number);
  const int month = values::read_two_digit_field(text + values::kDateMonthAt);
  const int day = values::read_two_digit_field(text + values::kDateDayAt);
  // The date text has a two-digit year and tells the century by its first separator: 05 is 2005
  // with the second-century separator and 1905 with another.
  const int year = values::read_two_digit_field(text + values::kDateYearAt) +
                   (text[values::kDateFirstSeparatorAt] == values::kSecondCenturySeparator ? 2000 : 1900);
  char iso[48];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return iso;
}

std::string text_cell(std::string_view cp437_text) {
  // Only trailing blanks go; leading and inner ones belong to the text. A field of nothing but
  // blanks gives an empty cell.
  const size_t end = cp437_text.find_last_not_of(' ');
  return utf8_of_cp437(cp437_text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string cell_of(const CsvColumn& column, int16_t handle, int32_t record_number,
                    const PayrollDecimals& decimals) {
  if (column.field == kRecordNumber) return whole_cell(record_number);
  const storage::FieldDescriptor field = storage::find_field(storage::kDataRecordType, column.field, handle);
  // An unknown field reads as an empty cell, just like an empty text; column_not_in_dictionary is
  // what tells the two apart.
  if (!field) return "";
  // The data type comes from the dictionary, not from the column table, so the table's decimals
  // matter only for 'D' and 'F' fields.
  switch (field.data_type()) {
    case 'T':
    case 'C':
      return text_cell(payroll::text_field(handle, column.field));
    case 'J':
      return date_cell(payroll::whole_field(handle, column.field));
    case 'D':
    case 'F':
      return number_cell(payroll::real_field(handle, column.field), decimals.of(column.decimals));
    default:
      return whole_cell(payroll::whole_field(handle, column.field));
  }
}

std::optional<int32_t> day_number_of(std::string_view cell, std::string& problem) {
  // 0 stands for no date, and date_cell turns it back into an empty cell, so an exported blank
  // date survives the import.
  if (cell.empty()) return 0;
  char text[values::kDateTextSize + 1] = {};
  // The lambda does not check bounds. Both conditions below test the cell's size first, and that
  // order must stay.
  const auto digits = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
      if (cell[i] < '0' || cell[i] > '9') return false;
    return true;
  };
  if (cell.size() == 10 && cell[4] == '-' && cell[7] == '-' && digits(0, 4) && digits(5, 2) && digits(8, 2)) {
    const int year = std::stoi(std::string(cell.substr(0, 4)));
    if (year < 1900 || year > 2099) {
      problem = "the year " + std::to_string(year) + " is outside 1900 to 2099, the years a date can have";
      return std::nullopt;
    }
    // An ISO date is rewritten in the screens' form so that one conversion serves both. The
    // century moves into the separator, because only two digits of the year are kept.
    const char separator = year >= 2000 ? values::kSecondCenturySeparator : values::kFirstCenturySeparator;
    // The precision of 2 stops each copy after two characters, since a string_view need not end
    // with a zero byte.
    std::snprintf(text, sizeof text, "%.2s%c%.2s%c%02d", cell.data() + 5, separator, cell.data() + 8,
                  separator, year % 100);
  } else if (cell.size() == 8 && digits(0, 2) && digits(3, 2) && digits(6, 2) && cell[2] == cell[5] &&
             (cell[2] == '/' || cell[2] == '.')) {
    // The cell already has the screens' form. Both separators had to be the same, so "03/05.24"
    // was refused, and the zero-filled buffer ends the text.
    std::memcpy(text, cell.data(), cell.size());
  } else {
    problem = "\"" + std::string(cell) + "\" is no date: YYYY-MM-DD, or MM/DD/YY (MM.DD.YY from 2000)";
    return std::nullopt;
  }
  values::TypedField date{'J'};
  values::TypedValue value;
  values::typed_value_accepted(text, sizeof text, date);
  values::convert_typed_value(text, date, &value);
  // Since 0 means an empty cell, a filled cell that converts to 0 or below has to be refused, or
  // it would be stored as no date.
  if (value.integer <= 0) {
    problem = "\"" + std::string(cell) + "\" is no day of the calendar";
    return std::nullopt;
  }
  return value.integer;
}

std::optional<CellValue> checked_cell(const CsvColumn& column, std::string_view cell, int16_t handle,
                                      const PayrollDecimals& decimals, std::string& problem) {
  CellValue value;
  const storage::FieldDescriptor field =
      column.field == kRecordNumber ? storage::FieldDescriptor{}
                                    : storage::find_field(storage::kDataRecordType, column.field, handle);
  // The record number has no descriptor and is checked as a long whole number; a field the
  // dictionary does not know is treated the same way.
  value.type = field ? static_cast<char>(field.data_type()) : 'L';
  if (value.type == 'T' || value.type == 'C') {
    // A field is one line on the screens: a line break in a cell (a spreadsheet's
    // wrapped text) reads as one blank.
    std::string one_line;
    for (size_t i = 0; i < cell.size(); ++i) {
      // The CR of a CR LF pair is dropped so that the pair gives one blank: "a\r\nb" becomes "a
      // b". A lone CR or LF gives one blank as well.
      if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;
      one_line += cell[i] == '\r' || cell[i] == '\n' ? ' ' : cell[i];
    }
    std::optional<std::string> text = cp437_of_utf8(one_line, problem);
    if (!text) return std::nullopt;
    // The length is compared after the conversion because the field holds code page bytes: an "é"
    // takes two bytes in UTF-8 but one here.
    if (text->size() > field.length()) {
      problem =
          "\"" + std::string(cell) + "\" is longer than " + std::to_string(field.length()) + " characters";
      return std::nullopt;
    }
    value.text = std::move(*text);
    return value;
  }
  if (value.type == 'J') {
    std::optional<int32_t> day = day_number_of(cell, problem);
    if (!day) return std::nullopt;
    value.whole = *day;
    return value;
  }
  const int places = decimals.of(column.decimals);
  const bool whole_type = value.type != 'D' && value.type != 'F';
  // An empty cell skips the shape test and goes on as an empty text. The length limit also guards
  // the copy below, whose buffer holds 40 characters and a zero byte. Whole-number types refuse
  // any point, so "5.0" is no value for them.
  if (!cell.empty() && (cell.size() > kLongestNumberCell || !plain_number(cell) ||
                        (whole_type && cell.find('.') != std::string_view::npos))) {
    problem = "\"" + std::string(cell) + "\" is not " + fits_reason(value.type, column, places) +
              " (digits, a sign and a point, without thousands separators)";
    return std::nullopt;
  }
  char text[kLongestNumberCell + 1] = {};
  std::memcpy(text, cell.data(), cell.size());
  // The column's width and decimals go into the check along with the data type, so a cell is held
  // to the same limits as the screen field.
  const values::TypedField typed{value.type, column.width, static_cast<uint8_t>(places), 'N', 'L'};
  // A well-formed number can still be out of range, such as 40000 for an 'I' field, whose limit is
  // 32767.
  if (!values::typed_value_accepted(text, sizeof text, typed)) {
    problem = std::string(cell) + " is not " + fits_reason(value.type, column, places);
    return std::nullopt;
  }
  values::TypedValue converted;
  values::convert_typed_value(text, typed, &converted);
  // Both forms are copied whatever the type; put_cell picks the one that belongs to it.
  value.real = converted.real;
  value.whole = converted.integer;
  return value;
}

int16_t put_cell(const CsvColumn& column, const CellValue& value, int16_t handle) {
  // Goes by the type checked_cell recorded, so the value must be stored with the column it was
  // checked for. Dates are stored as whole day numbers through the default branch.
  switch (value.type) {
    case 'T':
    case 'C':
      return payroll::put_text(handle, column.field, value.text);
    case 'D':
    case 'F':
      return payroll::put_real(handle, column.field, value.real);
    default:
      return payroll::put_whole(handle, column.field, value.whole);
  }
}

}  // namespace kit
