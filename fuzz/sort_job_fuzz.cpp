// Fuzz target: a sort job record and the data file it names, as the sort reads them.
// The input's first 198 bytes are the job (its data file name replaced by the file made
// from the rest of the input, so that there is something to open), the next two bytes
// choose the block size; any bytes give a sorted file or a failure line, never a read
// or write outside the block, a stack that overflows or a merge that does not end.
#include <cstring>
#include <string>

#include "files/file_service.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "runtime/system_record.h"
#include "sort/sort_job.h"
#include "sort/sort_job_run.h"
#include "tests/support/temp_directory.h"

namespace {

class QuietProgress final : public sort::SortProgress {
 public:
  void status(int, int32_t, int32_t, int32_t) override {}
  void open_failed(const char*, int16_t) override {}
  void read_failed(int32_t, int16_t) override {}
  void write_failed(int16_t, int16_t) override {}
  void put_back_failed(const char*, int16_t) override {}
  void unusable_job(const sort::SortJob&) override {}
};

struct Place {
  platform::ScopedFakeDos dos;
  test_support::TempDirectory dir;
};

std::string name_of(const Place& place, const char* file) {
  return place.dir.path() + file;
}

int16_t create(const Place& place, const char* file) {
  std::string name = name_of(place, file);
  int16_t handle = -1;
  files::fs_create(name.data(), 1, &handle);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place* place = [] {
    auto* made = new Place;
    runtime::system_record().initialised = 1;
    return made;
  }();
  if (size < sort::job_layout::kSize + 2) return 0;
  sort::SortJob job = sort::decode_sort_job(data);
  const std::string data_file = name_of(*place, "DATA.DAT");
  std::strcpy(job.data_file, data_file.c_str());
  const auto block_size = static_cast<uint16_t>(64 + (data[198] << 8 | data[199]) % 20480);
  place->dir.write("DATA.DAT", std::string(reinterpret_cast<const char*>(data + 200), size - 200));

  sort::SortTempFiles temp;
  temp.run = create(*place, "SORT0.DAT");
  temp.merge = create(*place, "SORT1.DAT");
  temp.record = create(*place, "SORT2.DAT");
  std::string block(block_size, '\0');
  QuietProgress progress;
  sort::run_sort_job(job, reinterpret_cast<uint8_t*>(block.data()), block_size, temp, progress);
  platform::dos_files_reset_for_tests();
  return 0;
}
