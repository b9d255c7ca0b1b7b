// Fuzz target: the data dictionary loader. Any dictionary bytes give a status (or the
// program left, or the arena exhausted), never a read or write outside a buffer.
#include <cstring>

#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storage_fuzz::Installation& install = storage_fuzz::installation();
  static const std::string valid = [&] {
    std::string bytes;
    std::FILE* in = std::fopen((install.fixture->user_directory() + "ZPAY01FR.DAT").c_str(), "rb");
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    std::fclose(in);
    return bytes;
  }();
  install.fixture->write_dictionary(storage_fuzz::file_from_input(valid, data, size));
  storage_fuzz::run_guarded([&] {
    int16_t handles[3] = {-1, -1, -1};
    storage::FileListEntry list[] = {
        {-2, 0, 0, &handles[0]}, {-3, 0, 0, &handles[1]}, {-4, 1, 0, &handles[2]}, {0, 0, 0, nullptr}};
    if (storage::open_files("ZPAY", "01", list) != 0) return;
    // Every field the dictionary gave bytes can be read and written back.
    for (const int16_t handle : handles) {
      const storage::DescriptorList fields = storage::descriptors_of(handle);
      for (int i = 0; i < fields.size(); ++i) {
        uint8_t value[264];
        std::memset(value, 0, sizeof value);
        const auto type = static_cast<int16_t>(fields[i].record_type());
        const auto number = static_cast<int16_t>(fields[i].field_number());
        if (storage::get_field(type, number, value, handle) == 0)
          storage::set_field(type, number, value, handle);
      }
      storage::clear_record(2, handle);
      storage::fill_record(handle);
    }
  });
  return 0;
}
