// Where an end-to-end test finds what it runs: the executables of build/bin, the
// test-only programs of build/tests/programs, and the source tree (for kit sources).
// The folders come from the test executable's compile definitions.
#pragma once

#include <string>

namespace e2e {

#ifdef ZPAY_BIN_DIR
inline std::string bin_path(const std::string& name) {
  return ZPAY_BIN_DIR "/" + name;
}
#endif
#ifdef ZPAY_TEST_PROGRAM_DIR
inline std::string test_program_path(const std::string& name) {
  return ZPAY_TEST_PROGRAM_DIR "/" + name;
}
#endif
#ifdef ZPAY_SOURCE_DIR
inline std::string source_path(const std::string& name) {
  return ZPAY_SOURCE_DIR "/" + name;
}
#endif

}  // namespace e2e
