// The sort benchmark: SORT00 of the real overlay on a station work file of 34-byte
// cost-center keys (as the audit writes them: department, employee, line kind, code,
// job code, detail record number), beside GNU sort (C locale, one thread) on the same
// keys written as text lines, in the same run, on a kit installation in /tmp. Both
// read their input from the page cache and write their output there. Each figure is
// the best of --repeat runs; both outputs are checked against std::sort.
//   sort_bench [--keys N[,N...]] [--repeat R] [--syscalls]
// --syscalls runs SORT00 once more under strace -f -c and prints the system calls per
// key, by kind.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Generates seeded random keys, writes them both as a binary work file and as text lines, runs the
// two sorting programs as child processes and compares their output files byte for byte with a
// std::sort result. main parses the options, install makes a scratch installation whose paths and
// environment the later steps share, and measure runs once per key count. The children get their
// input through files in that installation, so those files must be in place before the child
// starts. The system-call count comes after the timings and writes its own fresh input.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kKeySize = 34;
// TERMNO gets this number, and the literal file names WORK07.DAT and ZPAY07WK.DAT below carry it
// as 07, so a change here has to be made in those names too.
constexpr int kConsole = 7;

struct Options {
  std::vector<long> sizes{100000, 1000000};
  int repeat = 3;
  bool syscalls = false;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes the most significant byte first, so comparing the bytes orders the numbers: 300 in two
// bytes becomes 01 2C, which sorts after 00 FF for 255. The string must already reach at + size,
// because bytes are overwritten and not appended.
void put_be(std::string& key, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) key[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

// Writes the least significant byte first: 300 in two bytes becomes 2C 01. The header and job
// record fields use this order, the sorted key numbers use put_be.
void put_le(std::string& record, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) record[at + i] = static_cast<char>(value >> (8 * i));
}

// A cost-center key: department (9), employee (7), line kind (2, least significant
// first), code (2), job code (10), detail record (4). No byte is a line feed, so the
// same keys serve GNU sort as lines.
std::vector<std::string> work_file_keys(long count, uint32_t seed) {
  // The same count and seed give the same keys again, which lets count_syscalls sort the very keys
  // that measure timed.
  std::mt19937 random(seed);
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    std::string key(kKeySize, '\0');
    char text[16];
    std::snprintf(text, sizeof text, "D%04u", static_cast<unsigned>(random() % 60));
    // The replaced range is as long as the text, so the key stays 34 bytes and the rest of the
    // field stays zero: "D0042" fills bytes 0 to 4 and leaves 5 to 8 as NUL.
    key.replace(0, std::strlen(text), text);
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(random() % 5000));
    key.replace(9, std::strlen(text), text);
    // Only the low byte of the line kind is set; byte 17 keeps its zero, which gives the
    // least-significant-first form of 0 or 1.
    key[16] = static_cast<char>(random() % 2);
    put_be(key, 18, static_cast<uint32_t>(random() % 90 + 1), 2);
    std::snprintf(text, sizeof text, "J%07u", static_cast<unsigned>(random() % 400));
    key.replace(20, std::strlen(text), text);
    put_be(key, 30, static_cast<uint32_t>(random() % 4000000 + 1), 4);
    // The big-endian numbers can contain the byte 10, which would split a text line in two. It
    // becomes 11 before the key is stored, so both programs and the expected result see the same
    // key; a code of 10 turns into 11.
    std::replace(key.begin(), key.end(), '\n', '\x0b');
    keys.push_back(key);
  }
  return keys;
}

// Runs argv[0], which must be a full path since posix_spawn does not search PATH, with env added
// to this process's environment. Waits for it to end and returns its exit code, or -1 when it
// could not be started or ended by a signal.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), env.begin(), env.end());
  // The pointers are taken after the last string has been added, because growth of the environment
  // vector would move the strings and leave earlier pointers dangling.
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so standard output already points at the file
  // when standard error is made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The time spans process start, the sort itself and process exit, for both programs alike. The
// exit code comes back through status, as run gives it.
double seconds_of(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const fs::path& out, int& status) {
  const Clock::time_point start = Clock::now();
  status = run(argv, env, out);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Builds the 198-byte record that names the file to sort. The name starts at byte 0 and must end
// before byte 140, where the numbers begin; the path used here has 50 characters.
std::string job_record(const std::string& file, long count) {
  std::string record(198, '\0');
  record.replace(0, file.size(), file);
  put_le(record, 140, 1, 4);
  // The length counts the header as a record: 100000 keys make 100001 records of 34 bytes.
  put_le(record, 144, static_cast<uint32_t>(count + 1), 4);
  put_le(record, 148, kKeySize, 2);
  put_le(record, 150, kKeySize, 2);
  return record;
}

struct Installation {
  fs::path root;
  std::vector<std::string> env;
  fs::path work() const { return root / "inst" / "WORK"; }
};

// Runs the kit twice, once to install and once to print the environment, and keeps the text after
// "export " of each matching line as a NAME=value entry for run.
bool install(Installation& at) {
  char pattern[] = "/tmp/zpay-sort-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  at.root = pattern;
  const std::string kit = std::string(ZPAY_BIN_DIR) + "/zpaykit";
  const std::string inst = (at.root / "inst").string();
  if (run({kit, "install", inst}, {}, at.root / "kit.out") != 0) return false;
  if (run({kit, "env", inst}, {}, at.root / "env.out") != 0) return false;
  std::istringstream lines(read_file(at.root / "env.out"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("export ", 0) == 0) at.env.push_back(line.substr(7));
  }
  at.env.push_back("TERMNO=" + std::to_string(kConsole));
  // Three exported variables and TERMNO make four; any other number means the kit's output was not
  // as expected and the installation counts as failed.
  return at.env.size() == 4;
}

struct Figures {
  double ours = 0;
  double gnu = 0;
  bool ours_right = false;
  bool gnu_right = false;
};

Figures measure(const Installation& at, long count, int repeat) {
  const std::vector<std::string> keys = work_file_keys(count, static_cast<uint32_t>(count));
  // The first 34-byte record holds the key count in its first four bytes and zeros after it. The
  // expected file starts with the same header, so the sort must leave it unchanged in front.
  std::string header(kKeySize, '\0');
  put_le(header, 0, static_cast<uint32_t>(count), 4);
  std::string work_file = header;
  std::string lines;
  work_file.reserve(kKeySize * static_cast<size_t>(count + 1));
  lines.reserve((kKeySize + 1) * static_cast<size_t>(count));
  for (const std::string& key : keys) {
    work_file += key;
    lines += key + '\n';
  }
  std::vector<std::string> sorted = keys;
  // std::string compares bytes as unsigned values, the same order that GNU sort uses in the C
  // locale.
  std::sort(sorted.begin(), sorted.end());
  std::string expected_file = header;
  std::string expected_lines;
  for (const std::string& key : sorted) {
    expected_file += key;
    expected_lines += key + '\n';
  }

  const fs::path work_path = at.work() / "ZPAY07WK.DAT";
  const fs::path lines_path = at.root / "keys.txt";
  const fs::path sorted_lines = at.root / "sorted.txt";
  write_file(lines_path, lines);
  const std::vector<std::string> ours = {std::string(ZPAY_BIN_DIR) + "/ZPAY0202.EXE", "SORT0002.OVR"};
  const std::vector<std::string> gnu = {"/usr/bin/sort", "--parallel=1", "-o", sorted_lines.string(),
                                        lines_path.string()};
  Figures figures;
  // The start value is larger than any real run, so the first run replaces it; the correctness
  // flags start true and a single bad run clears them for good.
  figures.ours = figures.gnu = 1e30;
  figures.ours_right = figures.gnu_right = true;
  for (int r = 0; r < repeat; ++r) {
    // SORT00 puts its result back into the work file, so each repeat needs the unsorted keys
    // written again. GNU sort writes to another file, and its input is written just once.
    write_file(work_path, work_file);
    write_file(at.work() / "WORK07.DAT", job_record(work_path.string(), count));
    int status = 0;
    figures.ours = std::min(figures.ours, seconds_of(ours, at.env, at.root / "sort00.out", status));
    figures.ours_right = figures.ours_right && status == 0 && read_file(work_path) == expected_file;
    figures.gnu = std::min(figures.gnu, seconds_of(gnu, {"LC_ALL=C"}, at.root / "gnu.out", status));
    figures.gnu_right = figures.gnu_right && status == 0 && read_file(sorted_lines) == expected_lines;
  }
  return figures;
}

void count_syscalls(const Installation& at, long count) {
  const std::vector<std::string> keys = work_file_keys(count, static_cast<uint32_t>(count));
  std::string work_file(kKeySize, '\0');
  put_le(work_file, 0, static_cast<uint32_t>(count), 4);
  for (const std::string& key : keys) work_file += key;
  const fs::path work_path = at.work() / "ZPAY07WK.DAT";
  // measure left this file sorted, so the unsorted keys are written again before the traced run.
  write_file(work_path, work_file);
  write_file(at.work() / "WORK07.DAT", job_record(work_path.string(), count));
  const fs::path trace = at.root / "strace.out";
  run({"/usr/bin/strace", "-f", "-c", "-o", trace.string(), std::string(ZPAY_BIN_DIR) + "/ZPAY0202.EXE",
       "SORT0002.OVR"},
      at.env, at.root / "sort00.out");
  std::istringstream table(read_file(trace));
  std::printf("system calls of SORT00 on %ld keys (strace -f -c):\n", count);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    // Keeps rows whose first word is a number, which drops the heading and the dashed rules. The
    // errors column may be absent, so the name is taken from the end of the row: "45.00 0.000123 1
    // 123 read" gives 123 calls of read.
    for (std::string word; fields >> word;) words.push_back(word);
    // "% time seconds usecs/call calls [errors] syscall", and the total line.
    if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    const long calls = std::atol(words[3].c_str());
    std::printf("  %-12s %9ld  %.4f per key\n", words.back().c_str(), calls,
                static_cast<double>(calls) / static_cast<double>(count));
  }
}

// Returns false, and main then exits with 2, on an unknown flag, on a flag that lacks its value,
// or when the size list ends up empty.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc) {
      o.sizes.clear();
      std::istringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) o.sizes.push_back(std::atol(n.c_str()));
    } else if (a == "--repeat" && i + 1 < argc) {
      // At least one run is made, since without one the figures would stay at their 1e30 start
      // value.
      o.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--syscalls") {
      o.syscalls = true;
    } else {
      std::fprintf(stderr, "usage: sort_bench [--keys N[,N...]] [--repeat R] [--syscalls]\n");
      return false;
    }
  }
  return !o.sizes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  Installation at;
  if (!install(at)) {
    std::fprintf(stderr, "sort_bench: cannot make the installation\n");
    return 1;
  }
  std::printf("%10s %12s %12s %8s %14s %14s\n", "keys", "SORT00 s", "GNU sort s", "ratio", "SORT00 ns/key",
              "GNU ns/key");
  bool right = true;
  for (long count : o.sizes) {
    const Figures f = measure(at, count, o.repeat);
    // A ratio above 1 means SORT00 took longer. The per-key columns scale seconds to nanoseconds:
    // 0.05 s for 100000 keys is 500 ns.
    std::printf("%10ld %12.3f %12.3f %8.2f %14.0f %14.0f%s%s\n", count, f.ours, f.gnu, f.ours / f.gnu,
                f.ours * 1e9 / static_cast<double>(count), f.gnu * 1e9 / static_cast<double>(count),
                f.ours_right ? "" : "  SORT00 WRONG", f.gnu_right ? "" : "  GNU WRONG");
    right = right && f.ours_right && f.gnu_right;
  }
  if (o.syscalls) count_syscalls(at, o.sizes.back());
  std::error_code ignored;
  // The error_code overload does not throw, so a failed clean-up does not change the exit status.
  fs::remove_all(at.root, ignored);
  return right ? 0 : 1;
}
