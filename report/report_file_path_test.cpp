// The report file's typed name with a leading "~": which forms name the home directory,
// what is left as typed, and the refusals when HOME is missing or the path too long.
#include "report/report_file_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "report/output_device.h"

namespace report {
namespace {

TEST(ReportFilePath, ALeadingTildeIsTheHomeDirectoryAndNothingElseIsExpanded) {
  const struct {
    const char* typed;
    std::optional<std::string> home;
    TypedPath result;
    const char* path;  // what is written; "" where nothing may be
  } cases[] = {
      {"~/Reports/ccAudit.txt", "/home/clerk", TypedPath::kHomeExpanded, "/home/clerk/Reports/ccAudit.txt"},
      {"~", "/home/clerk", TypedPath::kHomeExpanded, "/home/clerk"},
      {"~/a.txt", "/home/clerk/", TypedPath::kHomeExpanded, "/home/clerk/a.txt"},
      {"~/a.txt", "/", TypedPath::kHomeExpanded, "/a.txt"},
      {"~clerk/a.txt", "/home/clerk", TypedPath::kAsTyped, "~clerk/a.txt"},
      {"~~/a.txt", "/home/clerk", TypedPath::kAsTyped, "~~/a.txt"},
      {"Reports/~/a.txt", "/home/clerk", TypedPath::kAsTyped, "Reports/~/a.txt"},
      {"$HOME/a.txt", "/home/clerk", TypedPath::kAsTyped, "$HOME/a.txt"},
      {" ~/a.txt", "/home/clerk", TypedPath::kAsTyped, " ~/a.txt"},
      {"a.txt", std::nullopt, TypedPath::kAsTyped, "a.txt"},
      {"~/a.txt", std::nullopt, TypedPath::kNoHome, ""},
      {"~", std::nullopt, TypedPath::kNoHome, ""},
      {"~/a.txt", "", TypedPath::kNoHome, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    char path[kReportFileNameMax + 1] = "";
    EXPECT_EQ(report_file_path(c.typed, c.home, path, sizeof path), c.result);
    EXPECT_STREQ(path, c.path);
  }
}

// The report file's name holds 50 characters: a home that makes it longer is refused
// and writes nothing; one that fills it exactly is taken.
TEST(ReportFilePath, APathLongerThanTheReportFileNameIsRefused) {
  const std::string home = "/" + std::string(43, 'h');  // 44 characters
  char path[kReportFileNameMax + 1] = "";
  EXPECT_EQ(report_file_path("~/ab.txt", home, path, sizeof path), TypedPath::kTooLong);  // 50 + 1
  EXPECT_STREQ(path, "");
  EXPECT_EQ(report_file_path("~/a.txt", home, path, sizeof path), TypedPath::kHomeExpanded);  // 50
  EXPECT_EQ(std::string(path), home + "/a.txt");
}

}  // namespace
}  // namespace report
