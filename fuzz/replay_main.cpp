// The main of a fuzz target in the ordinary build, in place of libFuzzer's: the
// target's entry runs on the empty input, then on inputs drawn from a fixed seed, then
// on each file named on the command line. A target that stops on one of them (it
// aborts, or a sanitizer of the build stops it) fails its test; so a target that no
// longer builds or no longer starts shows in every test run, not only in the fuzzing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kDrawnInputs = 48;
constexpr size_t kLongestDrawn = 600;

}  // namespace

int main(int argc, char** argv) {
  const uint8_t nothing = 0;
  LLVMFuzzerTestOneInput(&nothing, 0);
  int inputs = 1;
  std::mt19937 random(20270103);
  for (int drawn = 0; drawn < kDrawnInputs; ++drawn) {
    std::vector<uint8_t> input(random() % (kLongestDrawn + 1));
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++inputs;
  }
  for (int argument = 1; argument < argc; ++argument) {
    std::ifstream file(argv[argument], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[argument]);
      return 2;
    }
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++inputs;
  }
  std::printf("%s: %d inputs ran\n", argv[0], inputs);
  return 0;
}
