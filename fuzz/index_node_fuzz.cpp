// Fuzz target: index nodes as find, insert and delete read them. Any bytes in the index
// file give a status or the damaged flag, never a read or write outside a buffer or an
// endless walk.
#include "storage/key_index.h"
#include "storage_fuzz_support.h"

namespace {

std::vector<uint8_t> key_of(const test_support::StorageFixture& fixture, int value) {
  char number[8];
  std::snprintf(number, sizeof number, "%06d", value % 1000000);
  return fixture.primary_key(number, value);
}

// A tree of three levels (40 keys, 4 to a node).
const std::string& valid_index(test_support::StorageFixture& fixture) {
  static const std::string bytes = [&] {
    fixture.open();
    for (int v = 1; v <= 40; ++v) storage::index_insert(key_of(fixture, v * 7 % 41).data(), fixture.primary);
    test_support::reset_storage_state();
    return fixture.read_file(test_support::kPrimaryIndex);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storage_fuzz::Installation& install = storage_fuzz::installation();
  test_support::StorageFixture& fixture = *install.fixture;
  const std::string& valid = valid_index(fixture);
  fixture.write_file(test_support::kPrimaryIndex, storage_fuzz::file_from_input(valid, data, size));
  storage_fuzz::run_guarded([&] {
    if (fixture.open() != 0) return;
    const int probe = size > 1 ? data[size - 1] : 20;
    for (const int16_t mode : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
      std::vector<uint8_t> key = key_of(fixture, probe);
      storage::index_find(key.data(), static_cast<int16_t>(probe % 11), mode, fixture.primary);
    }
    for (const int v : {probe, 3, 45, 46}) storage::index_insert(key_of(fixture, v).data(), fixture.primary);
    for (const int v : {probe, 14, 21, 45}) storage::index_delete(key_of(fixture, v).data(), fixture.primary);
    std::vector<uint8_t> key = key_of(fixture, 0);
    for (int step = 0; step < 60 && storage::index_find(key.data(), 10, 1, fixture.primary) > 0; ++step) {}
  });
  return 0;
}
