// What the storage fuzz targets share: one fixture installation per process (made on
// the first input, with the platform's fake DOS so that a fatal end is seen and not
// taken), messages switched off, inputs applied as patches to a valid file or taken as
// the whole file, and a run that treats leaving the program or a fatal end as an
// answer like any status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "storage/storage_messages.h"
#include "platform/dos_system_fake.h"
#include "shell/dispatcher.h"
#include "tests/support/storage_fixture.h"

namespace storage_fuzz {

struct Installation {
  platform::ScopedFakeDos dos;
  std::unique_ptr<test_support::StorageFixture> fixture;
};

inline Installation& installation() {
  static Installation* made = [] {
    auto* installed = new Installation;
    test_support::StorageFixtureOptions options;
    options.data_capacity = 24;
    options.index_capacity = 48;
    installed->fixture = std::make_unique<test_support::StorageFixture>(options);
    installed->dos.fake.environment["AUSER"] = installed->fixture->user_directory();
    storage::set_messages_off(true);
    return installed;
  }();
  return *made;
}

// The input's first byte chooses: even, the rest are (offset high, offset low, byte)
// patches of `valid`; odd, the rest is the whole file.
inline std::string file_from_input(const std::string& valid, const uint8_t* data, size_t size) {
  if (size == 0) return valid;
  if ((data[0] & 1) != 0) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file = valid;
  for (size_t i = 1; i + 2 < size; i += 3) {
    const size_t offset = (size_t{data[i]} << 8 | data[i + 1]) % (file.size() + 1);
    if (offset == file.size()) {
      file.push_back(static_cast<char>(data[i + 2]));
    } else {
      file[offset] = static_cast<char>(data[i + 2]);
    }
  }
  return file;
}

// Runs the work; leaving the program and the fatal end are answers, not crashes.
inline void run_guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const shell::ProgramLeave&) {
  } catch (const platform::FakeProcessEnd&) {}
  test_support::reset_storage_state();
}

}  // namespace storage_fuzz
