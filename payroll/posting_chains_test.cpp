// The chains of the posting files: where new lines and headers go, what their owners
// hold afterwards, that a chain stays walkable between any two writes of an insertion,
// and that damaged links are failures.
#include "payroll/posting_chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/payroll_fixture.h"
#include "tests/support/storage_fixture.h"

namespace payroll {
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;
using test_support::read_data_record;
using test_support::stored_link;

constexpr int32_t kMonday = 46027;  // a day number (46027 % 7 == 6 is of no matter here)

// Records of file 14 chained from header 1: pay lines (code, date) and deduction lines
// (code, department, union) in the order given, linked 1, 2, 3 ...
struct Line {
  bool deduction;
  int16_t code;
  int32_t date;
  const char* department = "";
  int union_number = 0;
};

PayrollSetup company_with_lines(const std::vector<Line>& lines) {
  PayrollSetup setup;
  setup.records.files[1] = {{{16, std::string("000001")}, {334, int64_t{1}}, {335, int64_t{1}}}};
  int32_t pay_head = 0, pay_tail = 0, deduction_head = 0, deduction_tail = 0;
  std::vector<FieldMap>& file14 = setup.records.files[14];
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto record = static_cast<int32_t>(i + 1);
    int32_t& head = lines[i].deduction ? deduction_head : pay_head;
    int32_t& tail = lines[i].deduction ? deduction_tail : pay_tail;
    file14.push_back({{5, int64_t{1}},
                      {6, int64_t{0}},
                      {7, int64_t{tail}},
                      {16, std::string("000001")},
                      {279, int64_t{lines[i].deduction ? 1 : 0}},
                      {280, int64_t{lines[i].code}},
                      {325, int64_t{lines[i].date}},
                      {48, std::string(lines[i].department)},
                      {290, int64_t{lines[i].union_number}}});
    if (tail != 0) std::get<int64_t>(file14[static_cast<size_t>(tail - 1)][6]) = record;
    if (head == 0) head = record;
    tail = record;
  }
  setup.records.files[13] = {{{5, int64_t{1}},
                              {8, int64_t{pay_head}},
                              {9, int64_t{pay_tail}},
                              {10, int64_t{deduction_head}},
                              {11, int64_t{deduction_tail}},
                              {16, std::string("000001")},
                              {275, int64_t{kMonday}}}};
  return setup;
}

class ChainTest : public ::testing::Test {
 protected:
  void use(const PayrollSetup& setup) {
    fixture = std::make_unique<PayrollFixture>(setup);
    messages = std::make_unique<test_support::MessageRecorder>();  // after the kit's own sink
    ASSERT_EQ(fixture->open(), 0);
    files = fixture->posting_files();
    read_data_record(files.headers, 1);
  }
  void write(int16_t handle, int32_t record) {
    int32_t number = record;
    ASSERT_EQ(storage::record_op(kData, number, handle, 'P'), 0);
  }
  int32_t disk(int16_t file, int32_t record, int16_t field) {
    const int16_t handle = file == 13 ? files.headers : file == 14 ? files.lines : files.employees;
    return stored_link(fixture->file_path(file), handle, record, field);
  }
  // The members of a chain as they stand on disk, from the head along next and from the
  // tail along previous (reversed); a walk longer than the file stops with a marker.
  std::vector<int32_t> walk(int16_t file, int32_t from, int16_t link) {
    std::vector<int32_t> members;
    for (int32_t r = from; r != 0 && members.size() < 50; r = disk(file, r, link)) members.push_back(r);
    return members;
  }
  std::vector<int32_t> walk_back(int16_t file, int32_t from, int16_t link) {
    std::vector<int32_t> members = walk(file, from, link);
    return {members.rbegin(), members.rend()};
  }
  // Puts a new line into the header's chain where find_insert_position says, as the
  // programs do: the line's buffer, the position, the link, the header written.
  int32_t post_line(bool deductions, int16_t code, int32_t date) {
    read_data_record(files.headers, 1);
    int32_t after = -1;
    EXPECT_EQ(find_insert_position(files, deductions, code, date, after), 0);
    storage::clear_record(kData, files.lines);
    put_whole(files.lines, line_field::kHeader, 1);
    put_whole(files.lines, line_field::kKind, deductions ? 1 : 0);
    put_whole(files.lines, line_field::kCode, code);
    put_whole(files.lines, line_field::kWorkDate, date);
    int32_t added = 0;
    EXPECT_EQ(link_new_line(files, deductions, after, added), 0);
    EXPECT_EQ(whole_field(files.lines, line_field::kCode), code) << "the new line stays in the buffer";
    write(files.headers, 1);
    return added;
  }

  std::unique_ptr<PayrollFixture> fixture;
  std::unique_ptr<test_support::MessageRecorder> messages;
  PostingFiles files;
};

TEST_F(ChainTest, NewLinesFollowEveryLineWithAnEqualOrSmallerKey) {
  use(company_with_lines({{false, 1, kMonday},
                          {false, 1, kMonday + 1},
                          {false, 3, kMonday},
                          {true, 2, 0},
                          {true, 2, 0},
                          {true, 6, 0}}));
  struct Case {
    bool deductions;
    int16_t code;
    int32_t date;
    int32_t after;
  };
  const Case cases[] = {
      {false, 1, kMonday, 1},                       // the same pay code and date: after the first such line
      {false, 1, kMonday + 2, 2},                   // a later date of the same code
      {false, 0, kMonday, 0},                       // a smaller code than every line: the head
      {false, 2, kMonday - 9, 2},                   // the code decides before the date
      {false, 9, 0, 3},           {true, 2, 0, 5},  // deduction lines by number alone
      {true, 1, kMonday, 0},      {true, 4, 0, 5}, {true, 7, 0, 6},
  };
  for (const Case& c : cases) {
    int32_t after = -1;
    EXPECT_EQ(find_insert_position(files, c.deductions, c.code, c.date, after), 0);
    EXPECT_EQ(after, c.after) << (c.deductions ? "deduction " : "pay code ") << c.code << " date " << c.date;
  }
}

TEST_F(ChainTest, InsertsAtHeadMiddleAndTailKeepBothDirectionsAndTheOwner) {
  use(company_with_lines({{false, 2, kMonday}, {false, 4, kMonday}, {true, 5, 0}}));
  const int32_t middle = post_line(false, 3, kMonday);
  const int32_t head = post_line(false, 1, kMonday);
  const int32_t tail = post_line(false, 8, kMonday);
  const std::vector<int32_t> order = {head, 1, middle, 2, tail};
  EXPECT_EQ(walk(14, disk(13, 1, header_field::kFirstPayLine), line_field::kNext), order);
  EXPECT_EQ(walk_back(14, disk(13, 1, header_field::kLastPayLine), line_field::kPrevious), order);

  // A deduction line smaller than all goes to the head: field 10 changes, 11 does not.
  const int32_t first_deduction = post_line(true, 1, 0);
  EXPECT_EQ(disk(13, 1, header_field::kFirstDeductionLine), first_deduction);
  EXPECT_EQ(disk(13, 1, header_field::kLastDeductionLine), 3);
  EXPECT_EQ(disk(14, 3, line_field::kPrevious), first_deduction);
  EXPECT_EQ(disk(14, first_deduction, line_field::kPrevious), 0);
  EXPECT_TRUE(messages->shown().empty());
}

TEST_F(ChainTest, AnEmptyChainTakesTheNewRecordAsHeadAndTail) {
  use(company_with_lines({}));
  const int32_t line = post_line(true, 4, 0);
  EXPECT_EQ(disk(13, 1, header_field::kFirstDeductionLine), line);
  EXPECT_EQ(disk(13, 1, header_field::kLastDeductionLine), line);
  EXPECT_EQ(disk(14, line, line_field::kNext), 0);
  EXPECT_EQ(disk(14, line, line_field::kPrevious), 0);
  EXPECT_EQ(disk(13, 1, header_field::kFirstPayLine), 0) << "the other chain is left alone";
}

// Between any two writes of an insertion, the chain on disk (with its owner as it was)
// still leads from the head and from the tail through every member it had, and no
// write touches record 0.
std::function<void(int16_t, int32_t)> on_write;
void forward_write(int16_t handle, int32_t record) {
  on_write(handle, record);
}

TEST_F(ChainTest, EveryMomentOfAnInsertionLeavesTheOldMembersReachable) {
  use(company_with_lines({{false, 2, kMonday}, {false, 4, kMonday}, {false, 6, kMonday}}));
  std::vector<int32_t> old_members;
  int writes = 0;
  on_write = [&](int16_t handle, int32_t record) {
    ++writes;
    EXPECT_EQ(handle, files.lines);
    EXPECT_GT(record, 0) << "record 0 is the file's header";
    for (const auto& members :
         {walk(14, disk(13, 1, header_field::kFirstPayLine), line_field::kNext),
          walk_back(14, disk(13, 1, header_field::kLastPayLine), line_field::kPrevious)}) {
      std::vector<int32_t> old_ones;
      for (int32_t m : members)
        if (std::find(old_members.begin(), old_members.end(), m) != old_members.end()) old_ones.push_back(m);
      EXPECT_EQ(old_ones, old_members) << "after write " << writes << " of record " << record;
      EXPECT_LE(members.size(), old_members.size() + 1) << "no member twice";
    }
  };
  set_chain_write_observer(forward_write);
  for (const int16_t code :
       {int16_t{3}, int16_t{1}, int16_t{9}}) {  // in the middle, at the head, at the tail
    old_members = walk(14, disk(13, 1, header_field::kFirstPayLine), line_field::kNext);
    writes = 0;
    post_line(false, code, kMonday);
    EXPECT_GE(writes, 2) << "the new record and at least one neighbour";
  }
  set_chain_write_observer(nullptr);
}

TEST_F(ChainTest, DamagedLinksAreFailuresNotTheHead) {
  // Line 2's previous field leads beyond the file; line 3's previous is itself.
  PayrollSetup setup = company_with_lines({{false, 2, kMonday}, {false, 4, kMonday}, {true, 5, 0}});
  setup.records.files[14][1][7] = int64_t{99999};
  setup.records.files[14][2][7] = int64_t{3};
  use(setup);
  int32_t after = -1;
  EXPECT_NE(find_insert_position(files, false, 3, kMonday, after), 0) << "a link beyond the file";
  EXPECT_NE(find_insert_position(files, true, 1, 0, after), 0) << "a link round in a circle";

  // An insert-after record that is free: refused before anything is added.
  const int32_t free_before = free_line_records(files);
  storage::clear_record(kData, files.lines);
  int32_t added = -1;
  EXPECT_EQ(link_new_line(files, false, 200, added), kChainDamaged);
  EXPECT_EQ(free_line_records(files), free_before);
  EXPECT_FALSE(messages->shown().empty()) << "each failure is shown where it happened";
}

TEST_F(ChainTest, DeductionLineExistsByNumberDepartmentAndUnion) {
  use(company_with_lines({{true, 2, 0, "ADMIN", 0}, {true, 4, 0, "MACH", 1}, {true, 4, 0, "SHIP", 2}}));
  struct Case {
    int16_t deduction;
    const char* department;
    int union_number;
    bool exists;
  };
  const Case cases[] = {
      {4, "SHIP", 2, true},     {4, "SHIP", 1, false},  {4, "MACH", 1, true},
      {2, "ADMIN   ", 0, true}, {3, "ADMIN", 0, false}, {9, "SHIP", 2, false},
  };
  for (const Case& c : cases) {
    bool exists = !c.exists;
    EXPECT_EQ(deduction_line_exists(files, c.deduction, c.department, c.union_number, exists), 0);
    EXPECT_EQ(exists, c.exists) << c.deduction << " " << c.department << " " << c.union_number;
  }
}

TEST_F(ChainTest, FreeRecordsAreCapacityLessRecordsInUse) {
  use(company_with_lines({{false, 1, kMonday}, {false, 2, kMonday}}));
  EXPECT_EQ(free_line_records(files), 400 - 2);
  EXPECT_EQ(free_header_records(files), 60 - 1);
}

// The header chain of an employee: headers 1 to 5 in ascending posting date, each with
// its date, source and closed flag.
struct Header {
  int32_t date;
  const char* source;
  int closed;
};
PayrollSetup company_with_headers(const std::vector<Header>& headers) {
  PayrollSetup setup;
  const auto count = static_cast<int64_t>(headers.size());
  setup.records.files[1] = {{{16, std::string("000001")}, {334, int64_t{count ? 1 : 0}}, {335, count}}};
  for (int64_t i = 0; i < count; ++i)
    setup.records.files[13].push_back({{5, int64_t{1}},
                                       {6, int64_t{i + 1 < count ? i + 2 : 0}},
                                       {7, i},
                                       {16, std::string("000001")},
                                       {262, std::string(headers[i].source)},
                                       {275, int64_t{headers[i].date}},
                                       {278, int64_t{headers[i].closed}}});
  return setup;
}

TEST_F(ChainTest, HeaderSearchFindsTheDatesHeaderOrWhereANewOneGoes) {
  const int32_t d1 = kMonday, d2 = kMonday + 14, d3 = kMonday + 28;
  use(company_with_headers({{d1, "    AUTO", 0}, {d2, "*VOIDED*", 0}, {d2, "    AUTO", 0}, {d3, "", 1}}));
  read_data_record(files.employees, 1);
  struct Case {
    int32_t date;
    int32_t header;
    int32_t after;
    bool closed;
  };
  const Case cases[] = {
      {d1 - 1, 0, 0, false},  // before every header: a new head
      {d1, 1, 0, false},     {d1 + 3, 0, 1, false},
      {d2, 3, 0, false},  // the header after the voided one of the same date
      {d3, 4, 0, true},   // found, and closed
      {d3 + 1, 0, 4, false},
  };
  for (const Case& c : cases) {
    HeaderSearch found;
    found.header = found.insert_after = -1;
    ASSERT_EQ(find_posting_header(files, c.date, found), 0);
    EXPECT_EQ(found.header, c.header) << c.date - d1;
    EXPECT_EQ(found.insert_after, c.after) << c.date - d1;
    EXPECT_EQ(found.closed, c.closed) << c.date - d1;
  }
}

TEST_F(ChainTest, AVoidedHeaderOfTheDateTakesANewHeaderAfterIt) {
  use(company_with_headers(
      {{kMonday, "    AUTO", 0}, {kMonday + 7, "*VOIDED*", 0}, {kMonday + 14, "    AUTO", 0}}));
  read_data_record(files.employees, 1);
  HeaderSearch found;
  ASSERT_EQ(find_posting_header(files, kMonday + 7, found), 0);
  EXPECT_EQ(found.header, 0);
  ASSERT_EQ(found.insert_after, 2);

  storage::clear_record(kData, files.headers);
  put_whole(files.headers, header_field::kEmployee, 1);
  put_whole(files.headers, header_field::kPostingDate, kMonday + 7);
  int32_t added = 0;
  ASSERT_EQ(link_new_header(files, found.insert_after, 1, added), 0);
  EXPECT_EQ(walk(13, disk(1, 1, employee_field::kFirstHeader), header_field::kNext),
            (std::vector<int32_t>{1, 2, added, 3}));
  EXPECT_EQ(walk_back(13, disk(1, 1, employee_field::kLastHeader), header_field::kPrevious),
            (std::vector<int32_t>{1, 2, added, 3}));
  HeaderSearch again;
  ASSERT_EQ(find_posting_header(files, kMonday + 7, again), 0);
  EXPECT_EQ(again.header, added);
}

TEST_F(ChainTest, TheFirstHeaderOfAnEmployeeIsHeadAndTail) {
  use(company_with_headers({}));
  read_data_record(files.employees, 1);
  HeaderSearch found;
  ASSERT_EQ(find_posting_header(files, kMonday, found), 0);
  EXPECT_EQ(found.header, 0);
  EXPECT_EQ(found.insert_after, 0);
  storage::clear_record(kData, files.headers);
  put_whole(files.headers, header_field::kPostingDate, kMonday);
  int32_t added = 0;
  ASSERT_EQ(link_new_header(files, 0, 1, added), 0);
  EXPECT_EQ(disk(1, 1, employee_field::kFirstHeader), added);
  EXPECT_EQ(disk(1, 1, employee_field::kLastHeader), added);
  EXPECT_EQ(disk(13, added, header_field::kNext), 0);
  EXPECT_EQ(disk(13, added, header_field::kPrevious), 0);
}

}  // namespace
}  // namespace payroll
