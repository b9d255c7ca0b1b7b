// The payroll lists as CSV cells: the columns of the employee, pay code and deduction
// lists (a readable name, the field of the file's data record, and the width and
// decimals the field has on a screen), what a field of the record buffer reads as in a
// cell (texts without their padding in UTF-8, whole numbers, amounts with a point and
// their decimals, dates as YYYY-MM-DD so that spreadsheets read them as dates), and
// the check and conversion of a cell typed in a spreadsheet, by the field's data type
// as the screens check a typed value. The export tool writes these cells and the
// import reads them, so one table says what both mean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Where a number column takes its decimals from: the payroll control record's rate,
// amount or quantity decimals (fields 18, 29, 19), or a fixed count.
enum class Decimals : uint8_t { kNone, kRate, kAmount, kQuantity, kTwo, kFour };

struct PayrollDecimals {
  int rate = 4;
  int amount = 2;
  int quantity = 2;
  int of(Decimals decimals) const;
};
// The decimals of the company: the control record of the employee file (`employees`,
// opened), read waiting while another station holds it.
PayrollDecimals read_payroll_decimals(int16_t employees);

// A column of a list. Field 0 is the record number (pay codes and deductions are known
// by it).
struct CsvColumn {
  const char* name;
  int16_t field;
  uint8_t width;  // characters on a screen, the sign position included (numbers)
  Decimals decimals;
};

const std::vector<CsvColumn>& employee_columns();
const std::vector<CsvColumn>& pay_code_columns();
const std::vector<CsvColumn>& deduction_columns();

// The names of a list's columns, its header row.
std::vector<std::string> column_names(const std::vector<CsvColumn>& columns);
// The first column whose field the data dictionary does not define for the file's
// data records, or nullptr when it defines them all.
const CsvColumn* column_not_in_dictionary(const std::vector<CsvColumn>& columns, int16_t handle);

// Cells of values.
std::string number_cell(double value, int decimals);
std::string whole_cell(int64_t value);
// "" for no date (0 or below), YYYY-MM-DD otherwise.
std::string date_cell(int32_t day_number);
// A 'T' field's characters without the trailing blanks, as UTF-8.
std::string text_cell(std::string_view cp437_text);

// The cell of a column from the record in the file's data record buffer
// (`record_number` for field 0).
std::string cell_of(const CsvColumn& column, int16_t handle, int32_t record_number,
                    const PayrollDecimals& decimals);

// A day number from a cell: YYYY-MM-DD (1900 to 2099), or a date as typed on the
// screens (MM/DD/YY, MM.DD.YY from 2000); 0 for an empty cell. nullopt with the reason.
std::optional<int32_t> day_number_of(std::string_view cell, std::string& problem);

// A cell checked for a field of the file's data records, in the form it is stored
// with: the code page's bytes of a text (not longer than the field; a line break in
// it reads as one blank), the number
// rounded to the column's decimals, the day number of a date.
struct CellValue {
  char type = 'T';  // the field's data type
  std::string text;
  double real = 0.0;
  int32_t whole = 0;
};
// nullopt with the reason when the screens would refuse it.
std::optional<CellValue> checked_cell(const CsvColumn& column, std::string_view cell, int16_t handle,
                                      const PayrollDecimals& decimals, std::string& problem);
// Stores a checked value into the file's data record buffer; 0 or the status of the
// field access.
int16_t put_cell(const CsvColumn& column, const CellValue& value, int16_t handle);

}  // namespace kit
