// zpaykit install, company, station and env as a user runs them, with the files read
// back by the layouts of the suite's files: configuration, application table, path
// table, company file, data and index files laid out to capacity; and source errors
// that stop the tool with one line naming file and line, leaving nothing behind.
#include "kit/installation.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using test::be16;
using test::be32;
using test::read_bytes;
using test::text_at;

// Runs the zpaykit tool and checks its exit status, its output and the bytes of the files it
// leaves. The tests on Installed each start from a fresh installation and read its files by
// offset, a record's start being its number times the record size. The InstallErrors tests start
// from an empty directory and mostly check that a refused install leaves nothing there, with
// BrokenSources supplying faulty sources. Numbers in the tables are read high byte first, but
// doubles in the data files low byte first, which is why le_double puts the bits together itself.
double le_double(const std::vector<uint8_t>& b, size_t at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(b.at(at + static_cast<size_t>(i))) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// GoogleTest makes a new object for each test, so what one test changes in its installation is not
// seen by another.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path() / "inst";
    test::ToolRun run =
        test::run_zpaykit("install " + dir.string() + " --programs /opt/zpay/bin --name 'Test Company'");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
    // installation.
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // Reads the file anew on each call; tests keep an earlier result to show that a later command
  // changed nothing.
  std::vector<uint8_t> user(const char* name) { return read_bytes(dir / "USER" / name); }
  test::TempDir tmp;
  fs::path dir;
};

TEST_F(Installed, SuiteFilesAreInTheirDirectories) {
  for (const char* name : {"UTMESSAG.DAT", "UTILHELP.DAT", "ZPAYHELP.DAT", "ZPAYSCFM.DAT", "ZPAY00PL.DAT"})
    EXPECT_TRUE(fs::is_regular_file(dir / "FILES" / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / "WORK"));

  std::vector<uint8_t> paths = user("UTPATHTB.DAT");
  // Record 0 is the header, then one record of 52 bytes for each of the path codes 1 to 3.
  ASSERT_EQ(paths.size(), 52u * 4);
  // The number at byte 12 is the highest record, one less than the count of records.
  EXPECT_EQ(be32(paths, 12), 3u);
  EXPECT_EQ(text_at(paths, 52 * 1, 52), dir.string() + "/DATA/");
  EXPECT_EQ(text_at(paths, 52 * 2, 52), dir.string() + "/WORK/");
  EXPECT_EQ(text_at(paths, 52 * 3, 52), "/opt/zpay/bin/");

  std::vector<uint8_t> table = user("UTAPPLTB.DAT");
  ASSERT_EQ(table.size(), 128u * 2);
  EXPECT_EQ(be32(table, 12), 1u) << "the fourth number is the last record";
  EXPECT_EQ(text_at(table, 128, 5), "ZPAY");
  // Each console has 3 bytes, two characters and a zero, starting after the 5 bytes of the module
  // code. Console 31 is at 128 + 5 + 93 = 226.
  for (size_t console = 0; console < 32; ++console) EXPECT_EQ(text_at(table, 128 + 5 + 3 * console, 3), "01");

  std::vector<uint8_t> company = user("ZPAY01DS.DAT");
  ASSERT_EQ(company.size(), 216u * 3);
  EXPECT_EQ(text_at(company, 0, 3), "01");
  EXPECT_EQ(text_at(company, 3, 186), "Test Company");
  EXPECT_EQ(text_at(company, 189, 27), "Corvantis+ Payroll");
  // Record 1 starts at byte 216 and has one byte per program number. Available programs hold 3,
  // the path code of the programs' directory checked above; the others hold 0.
  for (size_t program = 0; program < 100; ++program) {
    bool available = program == 0 || program == 10 || program == 11 || program == 13 || program == 14;
    EXPECT_EQ(company[216 + program], available ? 3 : 0) << "path number of program " << program;
  }
  // Record 2 starts at 2 * 216 = 432; its 105 two-byte entries are all 0, meaning no authorization
  // is needed.
  for (size_t entry = 0; entry <= 104; ++entry) EXPECT_EQ(be16(company, 432 + 2 * entry), 0);

  std::vector<uint8_t> config = user("UTCONFIG.DAT");
  ASSERT_EQ(config.size(), 810u * 41) << "records 0, 32 stations, printers 0 to 7";
  for (size_t console = 0; console < 32; ++console)
    EXPECT_EQ(text_at(config, 810 * (console + 1), 25), "UNDEFINED") << "console " << console;
  // The printers follow the stations: record 0, then 1 to 32 for the consoles, so printer 0 is
  // record 33.
  size_t printer0 = 810 * 33;
  EXPECT_EQ(text_at(config, printer0 + 25, 15), "\x0f") << "print mode 0 on: compressed";
  EXPECT_EQ(text_at(config, printer0 + 175, 15), "\x12");
  // The literal is split because a hex escape takes in every hex digit after it: written as one,
  // the E would become part of the number.
  EXPECT_EQ(text_at(config, printer0 + 25 + 15 * 2, 15),
            "\x1b"
            "E");
  // Printer 3 is record 33 + 3 = 36.
  EXPECT_EQ(text_at(config, 810 * 36 + 25, 15), "\x0f") << "printer 3 like printer 0";
}

// Walks the dictionary to find each file's number, record length and kind, then checks the file on
// disk against them. Sizes therefore come from the installed dictionary and not from numbers
// repeated here.
TEST_F(Installed, DataAndIndexFilesAreLaidOutToCapacityWithEveryRecordFree) {
  std::vector<uint8_t> dictionary = user("ZPAY01FR.DAT");
  uint32_t highest = be32(dictionary, 12);
  int files = 0;
  for (uint32_t n = 1; n < highest; ++n) {
    size_t r = 148 * n;
    // Only records with 0 in their second byte are taken, so that each file is checked once.
    if (dictionary[r + 1] != 0) continue;
    int number = dictionary[r];
    size_t length = be16(dictionary, r + 2);
    char kind = static_cast<char>(dictionary[r + 31]);
    char name[16];
    std::snprintf(name, sizeof name, "ZPAY01%02d.DAT", number);
    std::vector<uint8_t> file = read_bytes(dir / "DATA" / name);
    ASSERT_GE(file.size(), length) << name;
    uint32_t capacity = be32(file, 8);
    // The header takes the place of record 0, hence one record more than the capacity.
    EXPECT_EQ(file.size(), length * (capacity + 1)) << name;
    EXPECT_EQ(be32(file, 0), 1u) << name << ": next-free hint";
    EXPECT_EQ(be32(file, 4), 0u) << name << ": in use";
    EXPECT_EQ(be32(file, 12), 0u) << name << ": highest in use";
    // A free record is known by six bytes of FFh at its start; all of them must be free, as
    // nothing is in use yet.
    for (uint32_t record = 1; record <= capacity; ++record)
      for (size_t b = 0; b < 6; ++b)
        ASSERT_EQ(file[length * record + b], 0xFF) << name << " record " << record;
    // Files of kind 'M' have no index header; the fields from byte 16 on are checked for the
    // others only.
    if (kind != 'M') {
      uint16_t key = be16(file, 22), max = be16(file, 24);
      EXPECT_EQ(be32(file, 16), 0u) << name << ": no root";
      EXPECT_EQ(be16(file, 20), 0) << name << ": height 0";
      EXPECT_EQ(max % 2, 0) << name;
      EXPECT_GE(max, 4) << name;
      // A node needs 6 bytes and, for each key, the key's length plus 4. With keys of 10 bytes and
      // 4 keys that is 6 + 4 * 14 = 62, which must fit into one record.
      EXPECT_LE(6u + max * (key + 4u), length) << name << ": a node holds its keys";
      EXPECT_GE(be16(file, 26), 2) << name << ": maximum height";
      EXPECT_EQ(file[28], 'N') << name;
    }
    ++files;
  }
  EXPECT_EQ(files, 17);
  // Index 02 over the employee file: 6-character employee numbers and the record number.
  std::vector<uint8_t> index = read_bytes(dir / "DATA" / "ZPAY0102.DAT");
  // Six characters plus four bytes of record number make a key of 10.
  EXPECT_EQ(be16(index, 22), 10);
}

TEST_F(Installed, PayrollControlRecordHoldsTheCompanySettings) {
  std::vector<uint8_t> employees = read_bytes(dir / "DATA" / "ZPAY0101.DAT");
  std::vector<uint8_t> dictionary = user("ZPAY01FR.DAT");
  // Offsets of file 01's control fields, in entry order from the start of record 0.
  std::map<int, size_t> offset;
  size_t running = 0;
  for (uint32_t n = 1; n < be32(dictionary, 12); ++n) {
    size_t r = 148 * n;
    // Takes only the records that have 1 in both of their first two bytes, the ones listing the
    // control fields of file 01.
    if (dictionary[r] != 1 || dictionary[r + 1] != 1) continue;
    // Entries are 6 bytes each from byte 4 on: the field number in the first two, the field's size
    // in the fifth. Their count is at byte 146.
    for (size_t k = 0; k < be16(dictionary, r + 146); ++k) {
      // Stored before the size is added, so a field's offset is the sum of the sizes before it:
      // sizes 2, 8 and 1 would give offsets 0, 2 and 10.
      offset[be16(dictionary, r + 4 + 6 * k)] = running;
      running += dictionary[r + 4 + 6 * k + 4];
    }
  }
  // operator[] would add a missing field with offset 0, and the checks below would then read the
  // wrong bytes.
  ASSERT_TRUE(offset.count(28) && offset.count(31) && offset.count(18));
  EXPECT_EQ(le_double(employees, offset[28]), 7.25);
  EXPECT_EQ(employees[offset[31]], 'W');
  EXPECT_EQ(employees[offset[18]], 4);
  EXPECT_EQ(employees[offset[22]], 5);
}

TEST_F(Installed, EnvironmentLinesPointAtTheInstallation) {
  test::ToolRun run = test::run_zpaykit("env " + dir.string());
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, so an added line or a changed order fails as well. None of these
  // paths is expected to be quoted.
  EXPECT_EQ(run.out, "export AUSER=" + dir.string() + "/USER/\nexport AFILES=" + dir.string() +
                         "/FILES/\nexport APROGS=/opt/zpay/bin/\n");
}

TEST_F(Installed, StationRecordComesFromItsPreset) {
  test::ToolRun run =
      test::run_zpaykit("station " + dir.string() + " --console 4 --preset ansi --date 03.15.24");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(
      test::run_zpaykit("station " + dir.string() + " --console 0 --preset pc-colour --date 12/31/99").status,
      0);
  std::vector<uint8_t> config = user("UTCONFIG.DAT");
  // Console 4 has record 5, as record 0 comes before the stations.
  size_t ansi = 810 * 5;  // console 4
  EXPECT_EQ(text_at(config, ansi, 25), "ANSI terminal");
  // The byte at 807 tells the kinds of station apart: 0 here for the stream terminal, 2 for the
  // colour screen below.
  EXPECT_EQ(config[ansi + 807], 0) << "stream mode";
  EXPECT_EQ(text_at(config, ansi + 25, 25), "\x1b[H\x1b[2J");
  EXPECT_EQ(text_at(config, ansi + 707, 25), "\x1b[");
  EXPECT_EQ(text_at(config, ansi + 732, 25), ";");
  EXPECT_EQ(text_at(config, ansi + 757, 25), "H");
  EXPECT_EQ(config[ansi + 782], 1);
  EXPECT_EQ(config[ansi + 783], 1);
  EXPECT_EQ(config[ansi + 784], 'Y');
  EXPECT_EQ(config[ansi + 785], 2);
  EXPECT_EQ(text_at(config, ansi + 786, 9), "03.15.24");
  EXPECT_EQ(text_at(config, ansi + 795, 9), "03.15.24");
  size_t pc = 810 * 1;  // console 0
  EXPECT_EQ(config[pc + 807], 2) << "colour";
  EXPECT_EQ(config[pc + 50], 0x07) << "base attribute";
  // Attributes have slots of 25 bytes from byte 75 on, so flag bit 2 is at 75 + 50 = 125.
  EXPECT_EQ(config[pc + 75 + 25 * 2], 0x1F) << "attribute of flag bit 2 (header)";
  // A zero byte would end the stored text, so the file has 80h where the key sends 0.
  EXPECT_EQ(text_at(config, pc + 400, 25), "\x80\x3b") << "function key 1: 0 and scan code 3Bh";
  EXPECT_EQ(text_at(config, pc + 675, 25), "\x1b") << "escape";
  EXPECT_EQ(text_at(config, pc + 650, 25), "\x08") << "backspace";
  const uint8_t box[6] = {0xB3, 0xC4, 0xDA, 0xBF, 0xD9, 0xC0};
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(config[pc + 701 + k], box[k]);
  // The two calls wrote to records 5 and 1; record 2 between them must be as installed.
  EXPECT_EQ(text_at(config, 810 * 2, 25), "UNDEFINED") << "console 1 untouched";

  std::vector<uint8_t> before = user("UTCONFIG.DAT");
  // An unknown preset is found only when the command is carried out and gives status 1. The two
  // calls after it are refused for their arguments and give status 2; consoles run from 0 to 31.
  EXPECT_EQ(test::run_zpaykit("station " + dir.string() + " --console 4 --preset teletype").status, 1);
  EXPECT_EQ(test::run_zpaykit("station " + dir.string() + " --console 32 --preset ansi").status, 2);
  EXPECT_EQ(
      test::run_zpaykit("station " + dir.string() + " --console 3 --preset ansi --date 02.29.00").status, 2)
      << "2000 has no 29 February in the system's calendar";
  EXPECT_EQ(user("UTCONFIG.DAT"), before);
}

// Records of 80 bytes: console, device (1 LPT1 ... 5 COM2), destination zero-padded.
TEST_F(Installed, StationPrintersAreSetSeveralInOneCallAndABadOneWritesNothing) {
  // Sets printer 2 first, so that the next call has one record to replace and two to add.
  ASSERT_EQ(test::run_zpaykit("station " + dir.string() + " --console 3 --printer 2=/srv/old.txt").status, 0);
  test::ToolRun run = test::run_zpaykit("station " + dir.string() +
                                        " --console 3 --printer 0=/srv/a.txt --printer '4=|lp -d office'"
                                        " --printer 2=/srv/b.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("printer 4 of console 3"), std::string::npos) << run.out;
  std::vector<uint8_t> printers = user("UTPRINTS.DAT");
  ASSERT_EQ(printers.size(), 80u * 3) << "printer 2's record replaced, two added";
  // In the order of the file: printer 2 keeps its place with the new destination, and printers 0
  // and 4 follow in the order they were given.
  const std::pair<uint8_t, std::string> records[] = {
      {2, "/srv/b.txt"}, {1, "/srv/a.txt"}, {4, "|lp -d office"}};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(printers[80 * r], 3) << r;
    EXPECT_EQ(printers[80 * r + 1], records[r].first) << r;
    EXPECT_EQ(text_at(printers, 80 * r + 2, 78), records[r].second) << r;
    // The destination has 78 bytes and the last one stays zero, so 77 characters are the most that
    // fit. This is why 78 are refused below.
    EXPECT_EQ(printers[80 * r + 79], 0) << r;
  }

  const std::vector<uint8_t> config = user("UTCONFIG.DAT");
  // A bad printer among good ones: a number out of range, no "=", no number, no
  // device, one device twice (printers 0 and 1 are both LPT1), a control character, a
  // device of 78 characters.
  const std::vector<std::string> bad = {"--printer 1=/srv/c.txt --printer 6=/srv/d.txt",
                                        "--printer 1=/srv/c.txt --printer 5",
                                        "--printer 1=/srv/c.txt --printer =/srv/d.txt",
                                        "--printer 1=/srv/c.txt --printer 2=",
                                        "--printer 0=/srv/c.txt --printer 1=/srv/d.txt",
                                        "--printer 3=/srv/c.txt --printer 3=/srv/d.txt",
                                        "--printer 3=/srv/c.txt --printer '5=/srv/\tx'",
                                        "--printer 1=/srv/c.txt --printer 5=" + std::string(78, 'x')};
  for (const std::string& arguments : bad) {
    // A valid preset and date go along with each bad printer, to show that the printers are
    // checked before the station record is written.
    test::ToolRun refused = test::run_zpaykit("station " + dir.string() +
                                              " --console 3 --preset ansi --date 03.15.24 " + arguments);
    EXPECT_EQ(refused.status, 2) << arguments;
    // Each refusal prints exactly two lines.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 2) << refused.err;
    EXPECT_EQ(user("UTPRINTS.DAT"), printers) << arguments;
    EXPECT_EQ(user("UTCONFIG.DAT"), config) << arguments << ": the station record is not written either";
  }
}

TEST_F(Installed, CompanyAddsItsFilesAndBecomesEveryConsolesCompany) {
  test::ToolRun run = test::run_zpaykit("company " + dir.string() + " 02 'Second Company'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(text_at(user("ZPAY02DS.DAT"), 3, 186), "Second Company");
  // The dictionary does not depend on the company, so both copies are equal byte for byte.
  EXPECT_EQ(user("ZPAY02FR.DAT"), user("ZPAY01FR.DAT"));
  for (int file = 1; file <= 17; ++file) {
    char name[16];
    std::snprintf(name, sizeof name, "ZPAY02%02d.DAT", file);
    EXPECT_TRUE(fs::is_regular_file(dir / "DATA" / name)) << name;
  }
  std::vector<uint8_t> table = user("UTAPPLTB.DAT");
  // Adding a company moves all 32 consoles to it, including those that were on 01.
  for (size_t console = 0; console < 32; ++console) EXPECT_EQ(text_at(table, 128 + 5 + 3 * console, 3), "02");

  std::vector<uint8_t> before = user("UTAPPLTB.DAT");
  // The second call must stop at the existing company file, before it writes an application table.
  test::ToolRun again = test::run_zpaykit("company " + dir.string() + " 02 'Other'");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("company 02 already exists"), std::string::npos) << again.err;
  EXPECT_EQ(user("UTAPPLTB.DAT"), before);
  // Code 00 is refused as a wrong argument, with status 2 rather than 1.
  EXPECT_EQ(test::run_zpaykit("company " + dir.string() + " 00 'Defaults'").status, 2);
}

// A copy of the kit's sources with one text replaced; the line of the replacement.
struct BrokenSources {
  test::TempDir dir;
  int line = 0;
  // Works on a full copy, so the kit's own sources stay as they are and the other source files are
  // still found beside the changed one.
  BrokenSources(const char* file, const std::string& from, const std::string& to) {
    fs::copy(test::kit_sources(), dir.path() / "src", fs::copy_options::recursive);
    fs::path path = dir.path() / "src" / file;
    std::vector<uint8_t> b = read_bytes(path);
    std::string text(b.begin(), b.end());
    size_t at = text.find(from);
    // The ASSERT macros cannot be used in a constructor, so the failure is recorded here and the
    // next line leaves by hand.
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return;
    line =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    text.replace(at, from.size(), to);
    test::write_text(path, text);
  }
  fs::path file(const char* name) const { return dir.path() / "src" / name; }
};

// One fault: the source file, the text to replace, its replacement and a part of the message the
// tool must print.
struct SourceFault {
  const char* file;
  const char* from;
  const char* to;
  const char* says;
};

// Each replacement keeps the TOML valid, so the kit's own checks must find the fault. Widening
// "rate" from 10 to 60, for example, moves its end from column 46 to 96.
const SourceFault kFaults[] = {
    {"dictionary.toml", "{ field = 41, type = \"Y\", name = \"pay type\" }",
     "{ field = 41, type = \"B\", name = \"pay type\" }", "field 41: unknown field type \"B\""},
    {"forms/sample.toml", "fields.rate = { var = 6, type = \"D\", width = 10,",
     "fields.rate = { var = 6, type = \"D\", width = 60,",
     "field \"rate\" ends at column 96, beyond column 79"},
    {"messages.toml", "{ code = 4, window = true,", "{ code = 1, window = true,",
     "duplicate message number 1 (first at line"},
};

TEST(InstallErrors, SourceFaultGivesOneLineAndLeavesNoInstallation) {
  for (const SourceFault& fault : kFaults) {
    BrokenSources sources(fault.file, fault.from, fault.to);
    test::TempDir target;
    fs::path dir = target.path() / "inst";
    test::ToolRun run =
        test::run_zpaykit("install " + dir.string() + " --sources " + (sources.dir.path() / "src").string());
    EXPECT_EQ(run.status, 1) << fault.file;
    std::string expected =
        "zpaykit: " + sources.file(fault.file).string() + ":" + std::to_string(sources.line) + ": ";
    // rfind with position 0 matches only at the very start, so the message must begin with the
    // program's name, the file and the line.
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(fault.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The target must be quite empty, which also rules out a leftover hidden build directory.
    EXPECT_TRUE(fs::is_empty(target.path())) << fault.file << ": something was left behind";
  }
}

TEST(InstallErrors, ExistingOrTooLongDirectoryIsRefusedWhole) {
  test::TempDir target;
  fs::create_directory(target.path() / "taken");
  test::ToolRun taken = test::run_zpaykit("install " + (target.path() / "taken").string());
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("already exists"), std::string::npos) << taken.err;
  // The directory that was there before must be untouched, not just the command refused.
  EXPECT_TRUE(fs::is_empty(target.path() / "taken"));

  // The 40 characters plus "/inst/DATA/" and a leading separator already make 52, one more than
  // the table holds, wherever the temporary directory lies.
  fs::path deep = target.path() / std::string(40, 'd');
  fs::create_directory(deep);
  test::ToolRun long_path = test::run_zpaykit("install " + (deep / "inst").string());
  EXPECT_EQ(long_path.status, 1);
  EXPECT_NE(long_path.err.find("the path table holds 51"), std::string::npos) << long_path.err;
  EXPECT_TRUE(fs::is_empty(deep));
}

TEST(InstallErrors, ProgramsDirectoryTooLongForThePathTableIsLeftToAprogs) {
  test::TempDir target;
  // With its closing separator this is 5 + 60 + 4 + 1 = 70 characters, over the limit of 51.
  const std::string programs = "/opt/" + std::string(60, 'p') + "/bin";
  test::ToolRun run =
      test::run_zpaykit("install " + (target.path() / "inst").string() + " --programs " + programs);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> paths = read_bytes(target.path() / "inst" / "USER" / "UTPATHTB.DAT");
  ASSERT_EQ(paths.size(), 52u * 4);
  // A programs' directory that is too long does not stop the install, unlike a data directory; its
  // record is left empty.
  EXPECT_EQ(text_at(paths, 52 * 3, 52), "") << "the programs' path code names no directory";
  test::ToolRun env = test::run_zpaykit("env " + (target.path() / "inst").string());
  // The full name can only come from the note in the user folder, as the path table no longer has
  // it.
  EXPECT_NE(env.out.find("APROGS=" + programs + "/"), std::string::npos) << env.out;
}

}  // namespace
}  // namespace kit
