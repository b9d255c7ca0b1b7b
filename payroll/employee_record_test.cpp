// The employee reader and the new header: every field the posting programs take from an
// employee record comes back as stored, and a new header holds exactly what both
// posting programs give it.
#include "payroll/employee_record.h"

#include <gtest/gtest.h>

#include <string>

#include "payroll/payroll_fields.h"
#include "payroll/posting_header.h"
#include "payroll/record_fields.h"
#include "tests/support/payroll_fixture.h"

namespace payroll {
namespace {

using test_support::PayrollFixture;
using test_support::PayrollSetup;

// An employee whose every field the reader takes holds a value of its own. The first
// work day is a byte beyond the days of the week: it is read as stored.
PayrollSetup one_employee() {
  PayrollSetup setup;
  // Index 1 is the employee file's number, and the tests read this entry back as record 1. Texts
  // are given unpadded, so the padding seen in the expectations comes from storing and reading
  // them. Slots 4 and 5 get a pay code and a rate only.
  setup.records.files[1] = {{{8, int64_t{3}},
                             {16, std::string("000417")},
                             {17, std::string("Okafor, Ada")},
                             {41, int64_t{3}},
                             {43, std::string("I")},
                             {48, std::string("MACH")},
                             {49, std::string("8810")},
                             {50, int64_t{-5}},
                             {51, int64_t{300}},
                             {52, int64_t{7}},
                             {72, int64_t{1}},
                             {73, 21.5},
                             {76, 40.3},
                             {77, int64_t{2}},
                             {78, 32.25},
                             {79, 4.0},
                             {80, int64_t{3}},
                             {81, 1.5},
                             {82, 2.5},
                             {83, int64_t{4}},
                             {84, 100.0},
                             {85, int64_t{5}},
                             {86, 12.0},
                             {74, 6.0},
                             {75, 3.75},
                             {290, int64_t{12}},
                             {328, int64_t{26}},
                             {334, int64_t{0}},
                             {335, int64_t{0}},
                             {337, int64_t{9}}}};
  return setup;
}

TEST(EmployeeRecordTest, EveryFieldComesBackAsStored) {
  PayrollFixture company(one_employee());
  ASSERT_EQ(company.open(), 0);
  const int16_t employees = company.handle(file_number::kEmployees);
  // The reader takes its values from the file's buffer, so the record must be read first; the
  // assertion ends the test here if that fails.
  ASSERT_EQ(read_record(employees, 1), 0);
  const EmployeeRecord e = read_employee(employees, 1);
  EXPECT_EQ(e.record, 1);
  EXPECT_EQ(e.number, "000417");
  // The name field is 29 characters wide: the 11 of the name and 18 blanks.
  EXPECT_EQ(e.name, std::string("Okafor, Ada").append(18, ' '));
  EXPECT_EQ(e.pay_type, 3);
  // The status is the one text read without its trailing blanks, unlike the padded department and
  // compensation code below.
  EXPECT_EQ(e.status, "I");
  EXPECT_EQ(e.department, "MACH    ");
  EXPECT_EQ(e.compensation_code, "8810  ");
  // Selections 3, 1 and 2 stand in fields 50, 51 and 52 in that order, so three different values
  // reveal a mix-up between them.
  EXPECT_EQ(e.selection3, -5);
  EXPECT_EQ(e.selection1, 300);
  EXPECT_EQ(e.selection2, 7);
  EXPECT_EQ(e.union_number, 12);
  EXPECT_EQ(e.periods_per_year, 26);
  EXPECT_EQ(e.first_work_day, 9);
  EXPECT_EQ(e.first_deduction_entry, 3);
  EXPECT_DOUBLE_EQ(e.units, 6);
  EXPECT_DOUBLE_EQ(e.unit_rate, 3.75);
  // The hours of slots 4 and 5 are expected as 0 because the slot table names no hours field for
  // them.
  const StandingSlot slots[kStandingSlots] = {
      {1, 21.5, 40.3}, {2, 32.25, 4}, {3, 1.5, 2.5}, {4, 100, 0}, {5, 12, 0}};
  for (int s = 0; s < kStandingSlots; ++s) {
    // Slots are counted from 1 in the failure message, while the array starts at 0.
    EXPECT_EQ(e.slots[s].pay_code, slots[s].pay_code) << "slot " << s + 1;
    EXPECT_DOUBLE_EQ(e.slots[s].rate, slots[s].rate) << "slot " << s + 1;
    EXPECT_DOUBLE_EQ(e.slots[s].hours, slots[s].hours) << "slot " << s + 1;
  }
}

TEST(EmployeeRecordTest, ANewHeaderHoldsItsOwnerItsPeriodAndNothingElse) {
  PayrollFixture company(one_employee());
  ASSERT_EQ(company.open(), 0);
  const int16_t employees = company.handle(file_number::kEmployees);
  const int16_t headers = company.handle(file_number::kHeaders);
  ASSERT_EQ(read_record(employees, 1), 0);
  // A gross of 99 is left in the header buffer on purpose; the check for 0 further down fails if
  // starting a header lets old contents through.
  put_real(headers, header_field::kGross, 99);  // what the buffer held before goes
  start_new_header(headers, 2, 10);
  // The employee is read from the buffer of file 01 while the header is built in that of file 13,
  // so the two do not disturb each other.
  put_header_owner(headers, read_employee(employees, 1), 46027);
  // This is the record number handed to read_employee, not a field of the employee record.
  EXPECT_EQ(whole_field(headers, header_field::kEmployee), 1);
  EXPECT_EQ(text_field(headers, header_field::kEmployeeNumber), "000417");
  // The value is compared without narrowing to int16, so a sign lost on the way into the header
  // would show as 65531 instead of -5.
  EXPECT_EQ(whole_field(headers, header_field::kSelection3), -5);
  // Four blanks and AUTO fill the 8-character field exactly.
  EXPECT_EQ(text_field(headers, header_field::kSource), "    AUTO");
  EXPECT_EQ(char_field(headers, header_field::kDepartmentRequired), 'N');
  EXPECT_DOUBLE_EQ(real_field(headers, header_field::kWeeks), 2);
  EXPECT_DOUBLE_EQ(real_field(headers, header_field::kWorkDays), 10);
  EXPECT_EQ(whole_field(headers, header_field::kPostingDate), 46027);
  EXPECT_DOUBLE_EQ(real_field(headers, header_field::kGross), 0);
  // A first pay line of 0 stands for an empty chain. A number left over from another header would
  // make the new one lead to lines that are not its own.
  EXPECT_EQ(whole_field(headers, header_field::kFirstPayLine), 0);
}

}  // namespace
}  // namespace payroll
