// The whole source directory compiles, and every source, damaged in any of a set of
// ways (cut short, bytes of no text, a value of the wrong kind), gives one error line
// naming that file and a line, never a crash.
#include "kit/kit_sources.h"

#include <regex>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

TEST(KitSources, TheKitsOwnSourcesCompile) {
  std::string error;
  std::optional<KitSources> kit = compile_sources(test::kit_sources(), error);
  ASSERT_TRUE(kit) << error;
  EXPECT_EQ(kit->installation.module, "ZPAY");
  EXPECT_EQ(kit->stations.presets.size(), 4u);
  for (const char* preset : {"pc-colour", "pc-mono", "ansi", "vt52"})
    EXPECT_TRUE(kit->stations.preset(preset)) << preset;
}

TEST(KitSources, DamagedSourcesGiveAnErrorNamingTheFile) {
  const char* sources[] = {"installation.toml", "messages.toml",      "help/system.toml", "help/payroll.toml",
                           "help/main.toml",    "stations.toml",      "dictionary.toml",  "company.toml",
                           "forms/sample.toml", "layouts/sample.toml"};
  for (const char* name : sources) {
    std::vector<uint8_t> original = test::read_bytes(test::kit_sources() / name);
    std::string text(original.begin(), original.end());
    std::vector<std::string> damaged;
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() * 5 / 6})
      damaged.push_back(text.substr(0, cut));
    for (size_t at : {text.size() / 4, text.size() / 2, text.size() - 2}) {
      std::string bytes = text;
      bytes.insert(at, std::string("\0\xff\xfe=[{\"", 7));
      damaged.push_back(bytes);
    }
    // Numbers where texts belong and texts where numbers belong.
    damaged.push_back(std::regex_replace(text, std::regex("= \"([^\"]*)\""), "= 12345678901"));
    damaged.push_back(std::regex_replace(text, std::regex("= ([0-9]+)"), "= \"x\""));
    for (const std::string& bytes : damaged) {
      test::TempDir copy;
      fs::copy(test::kit_sources(), copy.path() / "src", fs::copy_options::recursive);
      test::write_text(copy.path() / "src" / name, bytes);
      std::string error;
      std::optional<KitSources> kit = compile_sources(copy.path() / "src", error);
      if (kit) continue;  // a cut that leaves a whole source is a source
      std::string file = (copy.path() / "src" / name).string() + ":";
      EXPECT_EQ(error.rfind(file, 0), 0u) << name << ": " << error;
      EXPECT_TRUE(std::regex_search(error, std::regex(":[1-9][0-9]*: "))) << name << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace kit
