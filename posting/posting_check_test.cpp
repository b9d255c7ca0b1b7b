// The checks of the posting files: a consistent company is clean, and each kind of
// damage is named by its file, record and field.
#include "posting/posting_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "payroll/payroll_fields.h"
#include "tests/support/payroll_fixture.h"

namespace posting {
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;

// The base date for headers and lines. The order cases shift single lines a day either way from
// it, so the distance between dates matters to these tests and not the day itself.
constexpr int64_t kDate = 46000;

// Employee 1 with header 1: pay lines 1 and 2 (pay code 1, kind 0: 8 hours at 10.00),
// line 3 (pay code 2, kind 3: a flat 50.00, its hours in no total) and deduction line 4
// (20.00): gross 210.00, net 190.00, 16 regular hours. Employee 2 has no header.
PayrollSetup consistent() {
  PayrollSetup s;
  s.records.files[5] = {{{108, std::string("Regular")}, {358, int64_t{0}}},
                        {{108, std::string("Bonus")}, {358, int64_t{3}}}};
  // Fields 334 and 335 are the head and tail of the employee's header chain, both 1 because header
  // 1 is the only member. Employee 2 sets neither, which the check must take as an empty chain.
  s.records.files[1] = {{{16, std::string("001001")}, {334, int64_t{1}}, {335, int64_t{1}}},
                        {{16, std::string("001002")}}};
  s.records.files[13] = {{{5, int64_t{1}},
                          {16, std::string("001001")},
                          {275, kDate},
                          {8, int64_t{1}},
                          {9, int64_t{3}},
                          {10, int64_t{4}},
                          {11, int64_t{4}},
                          {264, 16.0},
                          {268, 210.0},
                          {269, 190.0}}};
  // Builds what all four lines share: owner header 1 in field 5 and the employee number in field
  // 16. Hours, rates and amounts are set afterwards, as they differ by line.
  auto line = [](int64_t next, int64_t previous, int64_t kind, int64_t code, int64_t date) {
    return FieldMap{{5, int64_t{1}}, {6, next},   {7, previous}, {16, std::string("001001")},
                    {279, kind},     {280, code}, {325, date}};
  };
  FieldMap l1 = line(2, 0, 0, 1, kDate), l2 = line(3, 1, 0, 1, kDate + 1), l3 = line(0, 2, 0, 2, kDate);
  FieldMap l4 = line(0, 0, 1, 1, kDate);
  // Goes through pointers so that l1 and l2 themselves are filled in; a loop over values would
  // change copies.
  for (FieldMap* l : {&l1, &l2}) {
    (*l)[285] = 8.0;
    (*l)[286] = 10.0;
    (*l)[287] = std::string("Y");
  }
  // These 4 hours are there to be ignored: pay code 2 is of kind 3, so a check that wrongly
  // counted them would find 20 regular hours instead of 16.
  l3[285] = 4.0;
  l3[286] = 50.0;
  l3[287] = std::string("N");
  l4[291] = 20.0;
  // The position here gives the record number, counted from 1, and the links above rely on it;
  // reordering the list would break the chains.
  s.records.files[14] = {l1, l2, l3, l4};
  return s;
}

// Writes the setup out as a company and returns what the check says of it. The fixture is not used
// by name, but check_posting opens the files itself from module and company, so it has to stay
// alive during the call. The exit status is dropped; the tests judge by the lines.
std::vector<std::string> findings(const PayrollSetup& setup) {
  PayrollFixture fixture(setup);
  storage::CheckReport report;
  check_posting("ZPAY", "01", report);
  return report.lines();
}

// Ends each finding with a newline, so a clean report is the empty string and an exact comparison
// also notices an extra finding.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The baseline for the damage cases below: with no finding here, one that appears there comes from
// the damage. Comparing text rather than a count shows the findings when it fails.
TEST(PostingCheck, AConsistentCompanyIsClean) {
  EXPECT_EQ(joined(findings(consistent())), "");
}

TEST(PostingCheck, EachDamageIsNamedByFileRecordAndField) {
  struct Case {
    const char* damage;
    std::function<void(kit::CompanyRecords&)> apply;
    const char* finding;
  };
  // Takes record numbers as the findings print them, from 1, and returns a reference so that the
  // assignment changes the setup. The record must exist; 0 would wrap round to a huge index.
  auto at = [](kit::CompanyRecords& r, uint8_t file, size_t record) -> FieldMap& {
    return r.files[file][record - 1];
  };
  const Case cases[] = {
      {"a wrong previous link", [&](auto& r) { at(r, 14, 2)[7] = int64_t{3}; },
       "ZPAY0114.DAT record 2 field 7, employee \"001001\": previous is 3, the chain comes from 1"},
      {"a wrong tail", [&](auto& r) { at(r, 13, 1)[9] = int64_t{2}; },
       "ZPAY0113.DAT record 1 field 9, employee \"001001\": tail is 2, the chain ends at 3"},
      {"a line outside every chain",
       [&](auto& r) {
         at(r, 14, 3)[6] = int64_t{0};
         at(r, 14, 2)[6] = int64_t{0};
         at(r, 13, 1)[9] = int64_t{2};
       },
       "ZPAY0114.DAT record 3 field 5, employee \"001001\": an orphan"},
      {"a link to a free record", [&](auto& r) { at(r, 14, 3)[6] = int64_t{9}; },
       "ZPAY0114.DAT record 3 field 6, employee \"001001\": links to record 9 of ZPAY0114.DAT, which is not "
       "in use"},
      {"a chain round in a circle", [&](auto& r) { at(r, 14, 3)[6] = int64_t{1}; },
       "ZPAY0114.DAT record 3 field 6, employee \"001001\": links to record 1, which is already in a chain"},
      {"a line of another header", [&](auto& r) { at(r, 14, 2)[5] = int64_t{7}; },
       "ZPAY0114.DAT record 2 field 5, employee \"001001\": names record 7 as its owner"},
      {"another employee number", [&](auto& r) { at(r, 14, 4)[16] = std::string("001002"); },
       "ZPAY0114.DAT record 4 field 16, employee \"001001\": employee number \"001002\""},
      {"a deduction line among pay lines", [&](auto& r) { at(r, 14, 2)[279] = int64_t{1}; },
       "ZPAY0114.DAT record 2 field 279, employee \"001001\": line kind 1 in the pay line chain"},
      {"lines out of order", [&](auto& r) { at(r, 14, 2)[325] = kDate - 1; },
       "ZPAY0114.DAT record 2 field 280, employee \"001001\": stands after record 1"},
      {"gross pay",
       [&](auto& r) {
         // Net pay is lowered along with gross, so 200.00 - 20.00 = 180.00 still holds and only
         // the gross pay is wrong.
         at(r, 13, 1)[268] = 200.0;
         at(r, 13, 1)[269] = 180.0;
       },
       "ZPAY0113.DAT record 1 field 268, employee \"001001\": gross pay 200.0000, its pay lines come to "
       "210.0000"},
      {"net pay", [&](auto& r) { at(r, 13, 1)[269] = 210.0; },
       "ZPAY0113.DAT record 1 field 269, employee \"001001\": net pay 210.0000, gross pay less its deduction "
       "lines is 190.0000"},
      {"regular hours with the hours of a kind in no total", [&](auto& r) { at(r, 13, 1)[264] = 20.0; },
       "ZPAY0113.DAT record 1 field 264, employee \"001001\": regular hours (kinds 0 and 5) 20.0000"},
      {"an employee's header chain",
       [&](auto& r) {
         // Head and tail agree with each other, but header 1 was already reached from employee 1,
         // so the second claim is the one reported, at employee record 2.
         at(r, 1, 2)[334] = int64_t{1};
         at(r, 1, 2)[335] = int64_t{1};
       },
       "ZPAY0101.DAT record 2 field 334, employee \"001002\": links to record 1, which is already in a "
       "chain"},
  };
  for (const Case& c : cases) {
    // A fresh company for each case, so that damage does not add up from one case to the next.
    PayrollSetup setup = consistent();
    c.apply(setup.records);
    const std::string found = joined(findings(setup));
    // Looks for the finding within the report instead of comparing the whole, since one damaged
    // field can upset more than one check.
    EXPECT_NE(found.find(c.finding), std::string::npos) << c.damage << ":\n" << found;
  }
}

// What a posting stopped half way leaves (a line or header added but not yet linked,
// a chain linked at one end only) is named by the employee it belongs to, and nothing
// of the other employee is reported. Employee 2 (001002) has header 2 with pay line 5
// (8 hours at 10.00); record 6 is a pay line of it on the next day, record 3 a header
// of it on the next posting date.
TEST(PostingCheck, WhatAPostingStoppedHalfWayLeavesNamesTheEmployee) {
  // Adds to the consistent company a second employee whose posting is complete. The indexes count
  // from 0, so [1][1] is employee record 2; the header pushed becomes record 2 and the line record
  // 5.
  auto second_employee = [] {
    PayrollSetup s = consistent();
    s.records.files[1][1][334] = int64_t{2};
    s.records.files[1][1][335] = int64_t{2};
    s.records.files[13].push_back({{5, int64_t{2}},
                                   {16, std::string("001002")},
                                   {275, kDate},
                                   {8, int64_t{5}},
                                   {9, int64_t{5}},
                                   {264, 8.0},
                                   {268, 80.0},
                                   {269, 80.0}});
    // Neither link is set, as the line is alone in its chain and is both head and tail. Its 8 x
    // 10.00 gives the header's 80.00, and with no deductions net equals gross.
    s.records.files[14].push_back({{5, int64_t{2}},
                                   {16, std::string("001002")},
                                   {279, int64_t{0}},
                                   {280, int64_t{1}},
                                   {325, kDate},
                                   {285, 8.0},
                                   {286, 10.0},
                                   {287, std::string("Y")}});
    return s;
  };
  // The cases below compare whole reports, so the company they start from must give no finding at
  // all.
  EXPECT_EQ(joined(findings(second_employee())), "");
  auto new_line = [](const std::string& number) {
    return FieldMap{{5, int64_t{2}},   {7, int64_t{5}},   {16, number},
                    {279, int64_t{0}}, {280, int64_t{1}}, {325, kDate + 1}};
  };
  struct Case {
    const char* stopped;
    std::function<void(kit::CompanyRecords&)> apply;
    const char* report;
  };
  const Case cases[] = {
      {"a line added, not linked", [&](auto& r) { r.files[14].push_back(new_line("001002")); },
       "ZPAY0114.DAT record 6 field 5, employee \"001002\": an orphan: in use, in no header's line chain "
       "(names header "
       "record 2)\n"},
      {"a line linked from the one before, the tail not yet moved",
       [&](auto& r) {
         // The push makes record 6, then record 5 (index 4) points to it. The header's tail still
         // says 5, as when a posting stops between those two writes.
         r.files[14].push_back(new_line("001002"));
         r.files[14][4][6] = int64_t{6};
       },
       "ZPAY0113.DAT record 2 field 9, employee \"001002\": tail is 5, the chain ends at 6\n"},
      {"a header added, not linked",
       [&](auto& r) {
         // Employee 2's head and tail stay at header 2, so nothing leads to this record 3. It has
         // no lines and no totals, which agree with each other.
         r.files[13].push_back({{5, int64_t{2}}, {16, std::string("001002")}, {275, kDate + 7}});
       },
       "ZPAY0113.DAT record 3 field 5, employee \"001002\": an orphan: in use, in no employee's header chain "
       "(names "
       "employee record 2)\n"},
      {"a line whose number holds any bytes",
       [&](auto& r) {
         // Six bytes, as long as a usual number: 0, a quote, a backslash, 01, FF and 9. The
         // literal is split because a hex escape takes every hex digit that follows, and would
         // read the 9 as part of \xff.
         r.files[14].push_back(
             new_line("0\"\\\x01\xff"
                      "9"));
       },
       "ZPAY0114.DAT record 6 field 5, employee \"0\\x22\\x5C\\x01\\xFF9\": an orphan: in use, in no "
       "header's line chain "
       "(names header record 2)\n"},
  };
  for (const Case& c : cases) {
    PayrollSetup setup = second_employee();
    c.apply(setup.records);
    // An exact match, so a finding about employee 001001 or a second one about the same record
    // fails the case.
    EXPECT_EQ(joined(findings(setup)), c.report) << c.stopped;
  }
}

TEST(PostingCheck, TipAmountsAndValuesThatAreNoNumbers) {
  // Pay code 3 asks for a tip amount (entry switch 8) and keeps it out of gross pay;
  // pay code 4 counts it in gross pay (switch 146 "Y"). Lines 5 and 6 of header 1 are
  // tips of 30.00 and 12.50 on the date after line 2.
  auto with_tips = [](double tips, double gross) {
    PayrollSetup s = consistent();
    // These become pay codes 3 and 4. The first leaves field 146 unset, which keeps its tips out
    // of gross pay. Kind 7 hours are premium hours, but the tip lines carry none, so the header
    // needs no premium total.
    s.records.files[5].push_back({{108, std::string("Tips")}, {116, std::string("Y")}, {358, int64_t{7}}});
    s.records.files[5].push_back({{108, std::string("Tips paid")},
                                  {116, std::string("Y")},
                                  {146, std::string("Y")},
                                  {358, int64_t{7}}});
    std::vector<FieldMap>& lines = s.records.files[14];
    lines[2][6] = int64_t{5};  // line 3 is followed by the tips
    lines.push_back({{5, int64_t{1}},
                     {6, int64_t{6}},
                     {7, int64_t{3}},
                     {16, std::string("001001")},
                     {279, int64_t{0}},
                     {280, int64_t{3}},
                     {325, kDate},
                     {286, 30.0},
                     {287, std::string("N")}});
    lines.push_back({{5, int64_t{1}},
                     {6, int64_t{0}},
                     {7, int64_t{5}},
                     {16, std::string("001001")},
                     {279, int64_t{0}},
                     {280, int64_t{4}},
                     {325, kDate},
                     {286, 12.5},
                     {287, std::string("N")}});
    s.records.files[13][0][9] = int64_t{6};
    s.records.files[13][0][274] = tips;
    s.records.files[13][0][268] = gross;
    // Net follows whatever gross is passed, less the 20.00 deduction, so a wrong gross does not
    // make net pay wrong too.
    s.records.files[13][0][269] = gross - 20;
    return s;
  };
  // Tips are 30.00 + 12.50 = 42.50, while gross takes in only the second: 210.00 + 12.50 = 222.50.
  EXPECT_EQ(joined(findings(with_tips(42.5, 222.5))), "");
  EXPECT_NE(joined(findings(with_tips(30, 222.5)))
                .find("ZPAY0113.DAT record 1 field 274, employee \"001001\": tips 30.0000, its tip amounts "
                      "come to 42.5000"),
            std::string::npos);
  // 252.50 is what gross would be if the 30.00 of pay code 3 were counted as well.
  EXPECT_NE(joined(findings(with_tips(42.5, 252.5)))
                .find("ZPAY0113.DAT record 1 field 268, employee \"001001\": gross pay 252.5000, its pay "
                      "lines come to 222.5000"),
            std::string::npos);

  PayrollSetup no_number = consistent();
  no_number.records.files[13][0][272] = std::nan("");
  no_number.records.files[14][1][286] = HUGE_VAL;
  const std::string found = joined(findings(no_number));
  EXPECT_NE(found.find("ZPAY0113.DAT record 1 field 272, employee \"001001\": holds no number"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("ZPAY0114.DAT record 2 field 286, employee \"001001\": holds no number"),
            std::string::npos)
      << found;
}

}  // namespace
}  // namespace posting
