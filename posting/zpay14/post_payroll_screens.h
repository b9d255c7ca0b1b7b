// The screens of Post Payroll: the numbers of its forms (kit/src/forms/post_payroll.toml
// draws them), the message codes and locations it shows, and what the frame and both
// line entries do to the screen alike: a form shown or blanked on one line row or on
// all of them, the posting's hours in the status, the line area cleared, the labels of
// the rate and units columns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "posting/zpay14/post_payroll_state.h"
#include "runtime/message_location.h"

namespace posting {

namespace post_form {
constexpr uint8_t kCaptions = 1;                // rows 2 to 4
constexpr uint8_t kPostingDate = 2;             // var 1: day number
constexpr uint8_t kEmployeeNumber = 3;          // var 1: text 6
constexpr uint8_t kEmployeeName = 4;            // var 1: text 29
constexpr uint8_t kDepartment = 5;              // var 1: text 8
constexpr uint8_t kCompensationCode = 6;        // var 1: text 6
constexpr uint8_t kWorkOrder = 7;               // var 1: text 8
constexpr uint8_t kPayCodeName = 8;             // the pay code's record
constexpr uint8_t kUnion = 9;                   // var 1: real
constexpr uint8_t kHeader = 10;                 // the posting header's record
constexpr uint8_t kPayCode = 11;                // line rows; var 1: text 3
constexpr uint8_t kWorkDate = 12;               // line rows; var 1: text 8
constexpr uint8_t kJobCode = 13;                // var 1: text 6
constexpr uint8_t kTimeIn = 14;                 // line rows; var 1: text 7
constexpr uint8_t kTimeOut = 15;                // line rows; var 1: text 7
constexpr uint8_t kHours = 16;                  // line rows; var 1: text 8
constexpr uint8_t kRateLabel = 17;              // var 1: text 9; its area is all below the posting
constexpr uint8_t kRate = 18;                   // line rows; var 1: real
constexpr uint8_t kUnits = 19;                  // line rows; var 1: real
constexpr uint8_t kUnitRate = 20;               // line rows; var 1: real
constexpr uint8_t kPayConfirmation = 21;        // line rows; var 1: text 1
constexpr uint8_t kStatus = 22;                 // vars 1 to 3: text 10
constexpr uint8_t kDeductionJobCode = 23;       // deduction captions; line rows; var 1: text 6
constexpr uint8_t kAmounts = 24;                // line rows; vars 1, 2: real
constexpr uint8_t kDeductionConfirmation = 25;  // line rows; var 1: text 1
constexpr uint8_t kDeductionRecord = 26;        // the deduction's record
constexpr uint8_t kUnitLabel = 27;              // var 1: text 4
constexpr uint8_t kTipHours = 28;               // line rows; var 1: text 10
constexpr uint8_t kPayCaptions = 29;
constexpr uint8_t kDeductionDepartment = 30;    // line rows; var 1: text 8
constexpr uint8_t kDeductionWorkOrder = 31;     // line rows; var 1: text 8
constexpr uint8_t kDeductionCompensation = 32;  // line rows; var 1: text 6
constexpr uint8_t kDeductionUnion = 33;         // line rows; var 1: real
constexpr uint8_t kDeductionNumber = 34;        // line rows; var 1: text 3
}  // namespace post_form

// Messages (the message file's texts) and the locations this program shows them at.
namespace post_message {
constexpr int16_t kNoNextRecord = 5;
constexpr int16_t kFileFull = 31;
constexpr int16_t kNotFound = 33;
constexpr int16_t kInvalidEntry = 62;
constexpr int16_t kLineFileFull = 106;
constexpr int16_t kPayCodeNotOnFile = 181;
constexpr int16_t kPostingClosed = 183;
constexpr int16_t kRecalculate = 184;
constexpr int16_t kDeductionNotOnFile = 185;
constexpr int16_t kEmployeeInactive = 194;
constexpr int16_t kNoRoomForLinkedDeduction = 202;
constexpr int16_t kOverThreshold = 203;
constexpr int16_t kWorkOrderIsDepartment = 207;
constexpr int16_t kOutsidePeriod = 213;
constexpr int16_t kNotADate = 214;
constexpr int16_t kUnionClass = 221;
constexpr int16_t kPassesLimit1 = 312;
constexpr int16_t kPassesLimit2 = 313;
}  // namespace post_message

namespace post_location {
constexpr runtime::MessageLocation kPostingDate{141};
constexpr runtime::MessageLocation kEmployee{142};
constexpr runtime::MessageLocation kHeader{143};
constexpr runtime::MessageLocation kPayCode{144};
constexpr runtime::MessageLocation kWorkDate{145};
constexpr runtime::MessageLocation kPayItems{146};
constexpr runtime::MessageLocation kPayPosting{147};
constexpr runtime::MessageLocation kDeductionNumber{148};
constexpr runtime::MessageLocation kDeductionItems{149};
constexpr runtime::MessageLocation kDeductionPosting{150};
}  // namespace post_location

// Binds the texts of the status and of the column captions (forms 22, 17 and 27),
// which this unit keeps; 0 or the status of the binding.
int16_t bind_screen_variables();

// A form's fields on line row `row` (1 to 13), shown or blanked; a row outside the
// rows does nothing.
void show_on_row(uint8_t form, int16_t row);
void blank_on_row(uint8_t form, int16_t row);
void blank_on_row(std::initializer_list<uint8_t> forms, int16_t row);
// A form's fields blanked on every row (a form without rows: its only occurrence).
void blank_everywhere(std::initializer_list<uint8_t> forms);
// Enters a form's fields on line row `row` (a form above the rows: row 1), from its
// first field or, coming back, its last; a refused check enters them again. 0 taken,
// 45 back from its first field.
int16_t enter_on_row(uint8_t form, int16_t row, bool from_last = false);
// The next row after `row`: 13 wraps to 1.
int16_t next_row(int16_t row);

// A text into a bound text variable of `size` bytes, cut to fit, zero-terminated.
void put_variable_text(char* variable, size_t size, const std::string& text);

// The status: the header's hour totals in form 22 while pay lines are entered and the
// status is on, else form 22 blanked (on the pay screens; the deduction screens have
// no status). REQUIRES: the header in file 13's buffer.
void show_status(const PostPayroll& state);
// The rate column's caption (form 17) and the units column's ("Unit" or "Hour", form 27).
void show_column_labels(const std::string& rate_label, const std::string& unit_label);

// The line area of the mode: every row of the line forms, the deduction's record.
void clear_line_area(const PostPayroll& state);
// What the screens of the mode show of the employee's posting: the header, and on the
// pay screens the cost assignment, the pay code's record and the status. The captions
// of the mode stay as painted (the deduction screens have theirs where the pay screens
// have the cost assignment).
void clear_posting_shown(const PostPayroll& state);

// The name a message gives a file of the company: "ZPAY" + company + "13.DAT".
std::string company_file_text(const char* file_number, bool with_suffix = true);

}  // namespace posting
