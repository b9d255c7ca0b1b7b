// The sort as the program on real files: jobs written by start_sort on a kit
// installation, SORT00 run through its entry as the dispatcher runs it, and the data
// files, the station's job and temporary files, the lines shown and the next program
// looked at afterwards.
#include "sort/sort_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "runtime/big_endian.h"
#include "platform/dos_system_fake.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "sort/sort_plan.h"
#include "sort/start_sort.h"
#include "sort/sort_program_fixture.h"

namespace sort {
namespace {

// The text without its trailing blanks.
std::string trimmed(std::string text) {
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The lines the status line showed, in order, without their padding. A station of
// these tests has no cursor address, so each line is written at the start of the
// cursor's line and padded to 79 columns; the clearing shows "".
std::vector<std::string> status_lines(const std::string& shown) {
  std::vector<std::string> lines;
  for (size_t from = shown.find('\r'); from != std::string::npos;) {
    const size_t next = shown.find('\r', from + 1);
    const std::string line = shown.substr(from + 1, next == std::string::npos ? next : next - from - 1);
    if (next == std::string::npos && line.empty()) break;
    lines.push_back(trimmed(line));
    from = next;
  }
  return lines;
}

constexpr const char* kPhase = "SORT Ver. 02.01  Phase   ";

TEST_F(SortProgramTest, SortsRecordsInPlaceAroundThemAndGoesToTheNextProgram) {
  // The audits' case: a header in record 0, 34-byte keys sorted whole, two runs.
  std::vector<std::string> keys = random_records(1000, 34, 1);
  const std::string header(34, 'H');
  const std::string after(34, 'Z');
  write_data(header + joined(keys) + after);
  write_jobs({job(1, 1001, 34, 34, 0)});
  EXPECT_EQ(run_sort(), std::nullopt);
  std::sort(keys.begin(), keys.end());
  EXPECT_TRUE(read_data() == header + joined(keys) + after)
      << "record 0 and the record after the end untouched";
  EXPECT_TRUE(station_files_gone());
  EXPECT_EQ(next_program(), "ZPAY10");
  const std::vector<std::string> lines = status_lines(take_output());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "SORT Ver. 02.01");
  EXPECT_EQ(lines.back(), "") << "the status line cleared";
}

TEST_F(SortProgramTest, UntypedKeysInsideLongerRecordsOrderTheWholeRecords) {
  // The key of the work-comp. audit (30 bytes) and an odd one (13 bytes), each inside
  // 40-byte records, over several runs: the records move with their keys (phases 5
  // and 6). The keys share all but their last four bytes, which are all different,
  // so every comparison runs to the key's last byte.
  struct Case {
    uint16_t key_length;
    int16_t key_offset;
  };
  for (const Case c : {Case{30, 6}, Case{13, 3}}) {
    std::vector<std::string> records = random_records(1500, 40, c.key_length);
    std::vector<uint32_t> tails(records.size());
    for (size_t i = 0; i < tails.size(); ++i) tails[i] = static_cast<uint32_t>(i);
    std::shuffle(tails.begin(), tails.end(), std::mt19937(c.key_length));
    for (size_t i = 0; i < records.size(); ++i) {
      std::string key(c.key_length - 4u, 'K');
      for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>(tails[i] >> shift);
      records[i].replace(static_cast<size_t>(c.key_offset), c.key_length, key);
    }
    write_data(std::string(40, 'H') + joined(records));
    write_jobs({job(1, 1501, 40, c.key_length, c.key_offset)});
    EXPECT_EQ(run_sort(), std::nullopt);
    std::sort(records.begin(), records.end(), [&c](const std::string& a, const std::string& b) {
      return a.compare(c.key_offset, c.key_length, b, c.key_offset, c.key_length) < 0;
    });
    EXPECT_TRUE(read_data() == std::string(40, 'H') + joined(records)) << "key of " << c.key_length;
    take_output();
  }
}

TEST_F(SortProgramTest, TheStatusLineOfEveryPhase) {
  // Block 104, 8-byte records with a typed 4-byte key: area 96, element 8, runs of 12,
  // fan-in 4. 50 records are 5 runs in two groups, whose outputs a second level merges.
  set_sort_block_size_for_tests(104);
  write_data(std::string(8, 'H') + joined(random_records(50, 8, 2)));
  SortJob typed = job(1, 51, 8, 4, -1);
  typed.part_types[0] = 'T';
  typed.part_lengths[0] = 4;
  write_jobs({typed});
  EXPECT_EQ(run_sort(), std::nullopt);
  // Each phase on its line; the 50 records are counted when the last is read (and the
  // count stays through the reading phases), and again in the merge group, the level
  // and the phases that reach the last.
  const std::string counted = "50 of 50 records";
  std::vector<std::string> expected = {"SORT Ver. 02.01"};
  for (int run = 1; run <= 5; ++run) {
    for (int phase = 1; phase <= 3; ++phase) {
      const std::string line =
          kPhase + std::to_string(phase) + ". Run " + std::to_string(run) + " of 5.      ";
      if (run == 5 && phase == 1) expected.push_back(trimmed(line));
      expected.push_back(run == 5 ? line + counted : trimmed(line));
    }
  }
  for (int group = 1; group <= 3; ++group) {
    const std::string line = kPhase + std::string("4. Run ") + std::to_string(group) + " of 3.          ";
    expected.push_back(trimmed(line));
    if (group > 1) expected.push_back(line + counted);  // the first group ends at 48
  }
  for (const char* phase : {"5", "6"}) {
    const std::string line = kPhase + std::string(phase) + ". Sorting 50 Records.     ";
    expected.push_back(trimmed(line));
    expected.push_back(line + counted);
  }
  expected.push_back("");
  EXPECT_EQ(status_lines(take_output()), expected);
}

// The counts come every 1024 records and at a phase's last, so a large sort spends
// nothing to speak of on the screen: 5000 audit keys in the real block are 10 runs of
// 511 (the last 401) and one merge group, written straight into the data file.
TEST_F(SortProgramTest, TheStatusLineCountsEvery1024Records) {
  std::vector<std::string> keys = random_records(5000, 34, 8);
  write_data(std::string(34, 'H') + joined(keys));
  write_jobs({job(1, 5001, 34, 34, 0)});
  EXPECT_EQ(run_sort(), std::nullopt);
  const std::vector<std::string> lines = status_lines(take_output());
  // The counts as they change, of the reading phases and of the merge.
  std::vector<std::string> counts_read, counts_merged;
  const std::regex count(R"([0-9]+ of [0-9]+ records$)");
  for (const std::string& line : lines) {
    std::smatch found;
    if (!std::regex_search(line, found, count)) continue;
    std::vector<std::string>& counts =
        line.rfind(std::string(kPhase) + "4.", 0) == 0 ? counts_merged : counts_read;
    if (counts.empty() || counts.back() != found.str()) counts.push_back(found.str());
  }
  const std::vector<std::string> steps = {"1024 of 5000 records", "2048 of 5000 records",
                                          "3072 of 5000 records", "4096 of 5000 records",
                                          "5000 of 5000 records"};
  EXPECT_EQ(counts_read, steps);
  EXPECT_EQ(counts_merged, steps);
  // The banner, three phase lines for each run and one for the merge, a line for each
  // count, and the clearing.
  EXPECT_EQ(lines.size(), 1 + 10 * 3 + 1 + 2 * steps.size() + 1);
  EXPECT_EQ(lines[1 + 10 * 3 + steps.size()], std::string(kPhase) + "4. Sorting 5000 Records.");
  std::sort(keys.begin(), keys.end());
  EXPECT_TRUE(read_data() == std::string(34, 'H') + joined(keys));
}

// A line comes at most every 40 ms, so a fast sort of many runs (100000 audit keys are
// 196 runs of 511) shows a few of its 588 reading lines; but the banner, the start of
// the reading and of the merge, each count's last record and the clearing always. A
// line too long for the status line keeps two of its phase text's trailing blanks.
TEST_F(SortProgramTest, ALineComesEvery40MsButEveryPhaseAsItBegins) {
  set_status_interval_for_tests(-1);
  std::vector<std::string> keys = random_records(100000, 34, 9);
  write_data(std::string(34, 'H') + joined(keys));
  write_jobs({job(1, 100001, 34, 34, 0)});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(run_sort(), std::nullopt);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const std::vector<std::string> lines = status_lines(take_output());
  const std::string reading = std::string(kPhase) + "1. Run ";
  const std::string merging = std::string(kPhase) + "4. Sorting 100000 Records.";
  const std::vector<std::string> always = {"SORT Ver. 02.01",
                                           reading + "1 of 196.",
                                           reading + "196 of 196.      100000 of 100000 records",
                                           merging,
                                           merging + "  100000 of 100000 records",
                                           ""};
  for (const std::string& line : always)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  EXPECT_LE(lines.size(), always.size() + static_cast<size_t>(elapsed / std::chrono::milliseconds(40)) + 1)
      << "in " << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
  std::sort(keys.begin(), keys.end());
  EXPECT_TRUE(read_data() == std::string(34, 'H') + joined(keys));
}

TEST_F(SortProgramTest, RunLengthAndBannerByHostKind) {
  // 34-byte records: 511 a run in the 20480-byte block, 306 in the 12288-byte one.
  struct Case {
    int kind;
    int32_t records;
    const char* banner;
    const char* phase_one;
  };
  const Case cases[] = {
      {5, 511, "SORT Ver. 02.01", "1. Sorting 511 Records."},
      {5, 512, "SORT Ver. 02.01", "1. Run 1 of 2."},
      {7, 306, "SORT Ver. 02.01 (Alloy)", "1. Sorting 306 Records."},
      {7, 307, "SORT Ver. 02.01 (Alloy)", "1. Run 1 of 2."},
  };
  for (const Case& c : cases) {
    use_os_kind(c.kind);
    std::vector<std::string> keys = random_records(static_cast<size_t>(c.records), 34, 3);
    write_data(std::string(34, 'H') + joined(keys));
    write_jobs({job(1, c.records + 1, 34, 34, 0)});
    EXPECT_EQ(run_sort(), std::nullopt);
    const std::vector<std::string> lines = status_lines(take_output());
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.banner) << c.kind << " " << c.records;
    EXPECT_EQ(lines[1], kPhase + std::string(c.phase_one)) << c.kind << " " << c.records;
    std::sort(keys.begin(), keys.end());
    EXPECT_TRUE(read_data() == std::string(34, 'H') + joined(keys)) << c.kind << " " << c.records;
  }
}

TEST_F(SortProgramTest, AJobOfOneRecordEndsNormallyAndTheNextJobStillRuns) {
  dir.write("inst/WORK/ONE.DAT", "HHHHzzzz");
  std::vector<std::string> keys = random_records(20, 4, 4);
  write_data("HHHH" + joined(keys));
  write_jobs({job(1, 2, 4, 4, 0, "PZPAY11", "ONE.DAT"), job(1, 21, 4, 4, 0, "")});
  EXPECT_EQ(run_sort(), std::nullopt);
  EXPECT_EQ(dir.read("inst/WORK/ONE.DAT"), "HHHHzzzz");
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(read_data(), "HHHH" + joined(keys));
  EXPECT_EQ(next_program(), "ZPAY11") << "the last program a job named";
  EXPECT_TRUE(station_files_gone());
}

TEST_F(SortProgramTest, EqualKeysFromDifferentRunsComeOutInRunOrder) {
  // 8-byte records: a 4-byte key, equal in all, then the record's own number. With
  // runs of 12 (block 104), every record of run 1 comes before every one of run 2,
  // and so on, whatever order each run's quicksort left equal keys in.
  set_sort_block_size_for_tests(104);
  std::string data(8, 'H');
  for (int32_t record = 1; record <= 50; ++record) {
    uint8_t number[4];
    runtime::put_be32(number, record);
    data += "same" + std::string(reinterpret_cast<char*>(number), 4);
  }
  write_data(data);
  write_jobs({job(1, 51, 8, 4, 0)});
  EXPECT_EQ(run_sort(), std::nullopt);
  const std::string sorted = read_data();
  ASSERT_EQ(sorted.size(), data.size());
  for (int32_t position = 0; position < 50; ++position) {
    const int32_t record =
        runtime::get_be32(reinterpret_cast<const uint8_t*>(sorted.data()) + 8 * (position + 1) + 4);
    EXPECT_EQ((record - 1) / 12, position / 12) << "position " << position << " holds record " << record;
  }
}

// Records of 24 bytes with typed keys over their first 18: 'T' 3, 'I' 2 descending,
// 'L' 4, 'Y' 1 descending, 'D' 8; then the record's original position.
struct TypedRecord {
  std::string text;
  int16_t short_value;
  int32_t long_value;
  uint8_t byte;
  double real;
  int32_t origin;

  std::string bytes() const {
    uint8_t b[24] = {};
    std::memcpy(b, text.data(), 3);
    runtime::put_be16(b + 3, short_value);
    runtime::put_be32(b + 5, long_value);
    b[9] = byte;
    std::memcpy(b + 10, &real, 8);
    runtime::put_be32(b + 18, origin);
    return std::string(reinterpret_cast<char*>(b), sizeof b);
  }
  static TypedRecord from(const std::string& s) {
    const auto* b = reinterpret_cast<const uint8_t*>(s.data());
    TypedRecord r{s.substr(0, 3),           runtime::get_be16(b + 3), runtime::get_be32(b + 5), b[9], 0.0,
                  runtime::get_be32(b + 18)};
    std::memcpy(&r.real, b + 10, 8);
    return r;
  }
  // The order the job asks for, written from the values.
  static bool before(const TypedRecord& a, const TypedRecord& b) {
    const int text = std::memcmp(a.text.data(), b.text.data(), 3);
    if (text != 0) return text < 0;
    if (a.short_value != b.short_value) return a.short_value > b.short_value;
    if (a.long_value != b.long_value) return a.long_value < b.long_value;
    if (a.byte != b.byte) return a.byte > b.byte;
    return a.real < b.real;
  }
  bool same_key(const TypedRecord& o) const {
    return text == o.text && short_value == o.short_value && long_value == o.long_value && byte == o.byte &&
           real == o.real;
  }
};

SortJob typed_layout(SortJob job) {
  std::memcpy(job.part_types, "TILYD", 5);
  std::memcpy(job.part_directions, " D D ", 5);
  const uint16_t lengths[] = {3, 2, 4, 1, 8};
  std::copy(std::begin(lengths), std::end(lengths), job.part_lengths);
  return job;
}

TEST_F(SortProgramTest, TypedKeysInEveryShapeOfMergeMatchAStableSort) {
  // Block 1024: buffer 24, area 1000, element 24, runs of 41, fan-in 25.
  set_sort_block_size_for_tests(1024);
  struct Case {
    int32_t count;
    size_t levels;
    const char* shape;
  };
  const Case cases[] = {{30, 0, "one run"},
                        {400, 1, "several runs"},
                        {3000, 2, "several groups"},
                        {30000, 3, "a third merge level"}};
  const char letters[] = {'\0', 'A', '\x7f', '\x80', '\xff'};
  const int16_t shorts[] = {-32768, -300, -1, 0, 1, 255, 256, 32767};
  const int32_t longs[] = {-70000, -1, 0, 1, 65536};
  const uint8_t bytes[] = {0, 1, 127, 128, 255};
  const double reals[] = {-2.5, -0.0, 0.0, 1e-9, 3.25, 1e300};
  std::mt19937 random(5);
  auto pick = [&random](const auto& values) { return values[random() % std::size(values)]; };
  for (const Case& c : cases) {
    SortPlan plan;
    ASSERT_TRUE(plan_sort(1024, 24, 18, c.count, plan));
    ASSERT_EQ(plan.levels.size(), c.levels) << c.shape;
    std::vector<TypedRecord> records;
    std::string data(24, 'H');
    for (int32_t i = 0; i < c.count; ++i) {
      TypedRecord r{std::string{pick(letters), pick(letters), pick(letters)},
                    pick(shorts),
                    pick(longs),
                    pick(bytes),
                    pick(reals),
                    i};
      records.push_back(r);
      data += r.bytes();
    }
    write_data(data);
    write_jobs({typed_layout(job(1, c.count + 1, 24, 18, -1))});
    ASSERT_EQ(run_sort(), std::nullopt) << c.shape;
    std::stable_sort(records.begin(), records.end(), TypedRecord::before);
    const std::string sorted = read_data();
    ASSERT_EQ(sorted.size(), data.size()) << c.shape;
    EXPECT_EQ(sorted.substr(0, 24), std::string(24, 'H')) << c.shape;
    std::vector<int32_t> origins;
    for (int32_t p = 0; p < c.count; ++p) {
      const TypedRecord got = TypedRecord::from(sorted.substr(24 * static_cast<size_t>(p + 1), 24));
      ASSERT_TRUE(got.same_key(records[p])) << c.shape << ": position " << p;
      origins.push_back(got.origin);
    }
    std::sort(origins.begin(), origins.end());
    for (int32_t p = 0; p < c.count; ++p) ASSERT_EQ(origins[p], p) << c.shape << ": every record once";
    EXPECT_TRUE(station_files_gone()) << c.shape;
  }
}

TEST_F(SortProgramTest, AuditKeysInTheRealBlockTakeTwoLevels) {
  // 392 runs of 511 are more than the fan-in of 365: two groups and a second level.
  std::vector<std::string> keys = random_records(200000, 34, 6);
  write_data(std::string(34, 'H') + joined(keys));
  write_jobs({job(1, 200001, 34, 34, 0)});
  EXPECT_EQ(run_sort(), std::nullopt);
  EXPECT_NE(take_output().find("Phase   4. Run 3 of 3."), std::string::npos);
  std::sort(keys.begin(), keys.end());
  EXPECT_TRUE(read_data() == std::string(34, 'H') + joined(keys));
}

TEST_F(SortProgramTest, ADataFileThatCannotBeOpenedEndsTheRun) {
  write_data("HHHHdcba");
  write_jobs({job(1, 2, 4, 4, 0, "PZPAY10", "MISSING.DAT"), job(1, 2, 4, 4, 0)});
  EXPECT_EQ(run_sort(), 0) << "the process ends";
  const std::string missing = work_directory() + "MISSING.DAT";
  EXPECT_NE(take_output().find("\r\nCan't open '" + missing + "'. sts=1.\r\n"), std::string::npos);
  EXPECT_TRUE(station_files_gone());
  EXPECT_EQ(next_program(), "SORT00") << "no next program started";
  EXPECT_EQ(read_data(), "HHHHdcba") << "the jobs after it are not run";
}

TEST_F(SortProgramTest, OtherFailuresShowTheirLines) {
  struct Case {
    SortJob job;
    const char* line;
  };
  const Case cases[] = {
      {job(1, 9, 4, 4, 0), "\r\nRead fail. record 3. sts=5.\r\n"},
      {job(1, 3, 4, 4, 2), ": record length 4, key length 4 at 2.\r\n"},
  };
  for (const Case& c : cases) {
    write_data("HHHHdcbaxxxx");
    write_jobs({c.job});
    EXPECT_EQ(run_sort(), 0) << c.line;
    EXPECT_NE(take_output().find(c.line), std::string::npos) << c.line;
    EXPECT_TRUE(station_files_gone()) << c.line;
  }
  // No job file: its line, and the end.
  runtime::copy_text_to(runtime::next_program_name(), runtime::kNextProgramSize, "SORT0002.OVR");
  EXPECT_EQ(run_sort(), 0);
  EXPECT_NE(take_output().find("Can't open work file (" + work_directory() + "WORK07.DAT). sts=1.\r\n"),
            std::string::npos);
}

TEST_F(SortProgramTest, WhereTheRunGoesAfterwards) {
  struct Case {
    const char* next;
    std::optional<int> exit;
    const char* program;
  };
  const Case cases[] = {
      {"PZPAY11", std::nullopt, "ZPAY11"},
      {"KORAX.OVR", std::nullopt, "KORAX.OVR"},
      {"", 0, "SORT00"},  // no program named: the process ends, sorted
  };
  for (const Case& c : cases) {
    write_data("HHdcba");
    write_jobs({job(1, 3, 2, 2, 0, c.next)});
    EXPECT_EQ(run_sort(), c.exit) << c.next;
    EXPECT_EQ(next_program(), c.program) << c.next;
    EXPECT_EQ(read_data(), "HHbadc") << c.next;
    EXPECT_TRUE(station_files_gone()) << c.next;
  }
}

TEST_F(SortProgramTest, TheJobFilesDirectory) {
  std::string prefix = "stale";
  EXPECT_EQ(job_directory("ZPAY", "01", false, prefix), 0);
  EXPECT_EQ(prefix, work_directory());
  EXPECT_EQ(job_directory("ZPAY", "00", false, prefix), 0);
  EXPECT_EQ(prefix, "") << "company 00 has none";
  EXPECT_EQ(job_directory("ZPAY", "02", false, prefix), 0);
  EXPECT_EQ(prefix, "") << "a company without a dictionary has none";
}

}  // namespace
}  // namespace sort
