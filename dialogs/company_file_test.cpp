// The company header in memory: the utility module's own name, nothing for company
// "00", record 0 of the company file otherwise, and a cleared record when it fails.
#include "dialogs/company_file.h"

#include <gtest/gtest.h>

#include "dialogs/configuration_fixture.h"

namespace dialogs {
namespace {

// Loads company headers for several module and company pairs from files written to the temporary
// directory, then compares the texts left in memory. The loader and text_at share one static
// record that outlives each test, so a load has to come before the texts are read. Reading stops
// at the first zero byte, so the results also show where each text was terminated.
class CompanyFileTest : public ConfigurationTest {
 protected:
  static std::string text_at(size_t offset) {
    return reinterpret_cast<const char*>(company_record() + offset);
  }
};

TEST_F(CompanyFileTest, TheHeaderOfModuleAndCompany) {
  test_support::CompanyFile company{"01", "Harbor Freight Lines", "Harbor Payroll", {}, {}};
  test_support::write_company_file(dir.path(), "ZPAY", company);
  struct Case {
    const char* module;
    const char* company;
    int16_t status;
    const char* code;
    const char* name;
    const char* title;
  } cases[] = {
      {"UTIL", "01", 0, "00", "Velmo Systems, Inc.", ""},
      {"ZPAY", "00", 0, "", "", ""},
      {"ZPAY", "01", 0, "01", "Harbor Freight Lines", "Harbor Payroll"},
      {"ZPAY", "02", 1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + c.company);
    // Stale bytes make the empty results meaningful: without them, a load that returned early or
    // failed without clearing the record could still pass.
    std::memset(company_record(), 'x', company_file::kRecordSize);
    EXPECT_EQ(load_company_header(c.module, c.company), c.status);
    EXPECT_EQ(text_at(company_file::kCompanyCode), c.code);
    EXPECT_EQ(text_at(company_file::kCompanyName), c.name);
    EXPECT_EQ(text_at(company_file::kHeaderTitle), c.title);
  }
}

TEST_F(CompanyFileTest, TextsEndInsideTheRecordWhateverTheFileHolds) {
  // No byte of this record is zero, so the terminators come from the load, at offsets 2, 188 and
  // 215. That leaves texts of 2, 185 and 26 characters.
  dir.write("ZPAY05DS.DAT", std::string(216, 'A'));
  EXPECT_EQ(load_company_header("ZPAY", "05"), 0);
  EXPECT_EQ(text_at(company_file::kCompanyCode), "AA");
  EXPECT_EQ(text_at(company_file::kCompanyName).size(),
            company_file::kHeaderTitle - 1 - company_file::kCompanyName);
  EXPECT_EQ(text_at(company_file::kHeaderTitle).size(),
            company_file::kRecordSize - 1 - company_file::kHeaderTitle);
}

}  // namespace
}  // namespace dialogs
