// Normalization of typed dates, with the date of the day given.
#include "values/date_normalize.h"

#include <gtest/gtest.h>

#include <cstring>

namespace values {
namespace {

struct Case {
  const char* typed;
  const char* today;
  const char* normalized;
};

TEST(DateNormalize, FormsAndChecks) {
  const Case cases[] = {
      // The full form keeps its separator; any other character than "." is "/".
      {"02/29/00", "12.22.26", "02/29/00"},
      {"02.29.00", "12.22.26", "00/00/00"},
      {"02.29.04", "12.22.26", "02.29.04"},
      {"12-25-90", "12.22.26", "12/25/90"},
      {"13/01/90", "12.22.26", "00/00/00"},
      {"04/31/90", "12.22.26", "00/00/00"},
      {"04/00/90", "12.22.26", "00/00/00"},
      {"00/10/90", "12.22.26", "00/00/00"},
      // MMDD takes year and separator of today.
      {"1225", "12.22.26", "12.25.26"},
      {"1225", "06/15/95", "12/25/95"},
      {"0229", "12.22.26", "00/00/00"},
      {"0229", "12.22.28", "02.29.28"},
      {"0229", "12.22.00", "00/00/00"},
      {"0229", "12/22/00", "02/29/00"},
      // MM/DD takes today's year and its own separator.
      {"12.25", "06/15/95", "12.25.95"},
      {"12/25", "12.22.26", "12/25/26"},
      // MMDDYY takes today's separator.
      {"122590", "12.22.26", "12.25.90"},
      {"4/1/90", "12.22.26", "04.01.90"},
      {"4/1/90", "06/15/95", "04/01/90"},
      // "." is today.
      {".", "12.22.26", "12.22.26"},
      {".", "06/15/95", "06/15/95"},
      {".5", "12.22.26", "12.22.26"},
      // Other lengths, and years that are not two digits.
      {"", "12.22.26", "00/00/00"},
      {"122", "12.22.26", "00/00/00"},
      {"12/25/9", "12.22.26", "00/00/00"},
      {"12/25/901", "12.22.26", "00/00/00"},
      {"0101-1", "12.22.26", "00/00/00"},
      {"ab/cd/ef", "12.22.26", "00/00/00"},
  };
  for (const auto& c : cases) {
    char text[16] = {};
    std::strcpy(text, c.typed);
    date_normalize(text, c.today);
    EXPECT_STREQ(text, c.normalized) << '"' << c.typed << "\" on " << c.today;
  }
}

TEST(DateNormalize, AnUnterminatedTextIsNoDate) {
  char text[9];
  std::memset(text, '1', sizeof text);
  date_normalize(text, "12.22.26");
  EXPECT_STREQ(text, "00/00/00");
}

}  // namespace
}  // namespace values
