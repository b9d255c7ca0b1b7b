// What the fuzz targets of the installation's own files share: one installation made
// by the kit tool per process (a company 01 and a PC colour station on console 0), the
// fake DOS pointed at it, a console that hands out the keys the input gives and then
// escapes, a program start as the dispatcher gives one (every handle, lock, window and
// arena block of the previous input gone), and a run that puts the fuzzed file back
// afterwards so that the next input starts from the installed files.
//
// A work run ends in one of the ways a program may end: a status, leaving the program,
// the fatal end, or a screen that keeps asking for keys long after the input's keys and
// the escapes ran out (which a clerk would see as a screen that cannot be left; a
// fuzzing hang says so more plainly than this, so the limit is generous).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "console/console_state.h"
#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "dialogs/message_file.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "dialogs/station_config.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "platform/console_io.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "platform/video.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "shell/dispatcher.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "storage_fuzz_support.h"

namespace installation_fuzz {

// Thrown by the console when a screen keeps asking after the keys ran out.
struct KeysRunOut {};

class FuzzConsole final : public platform::ConsoleIo {
 public:
  std::deque<uint8_t> keys;
  void console_out(uint8_t) override {}
  uint8_t key_wait() override {
    if (!keys.empty()) {
      const uint8_t key = keys.front();
      keys.pop_front();
      return key;
    }
    if (++asked_after_keys_ > kMostEscapes) throw KeysRunOut{};
    return 27;
  }
  bool key_ready() override { return false; }
  void restart(const uint8_t* bytes, size_t count) {
    keys.assign(bytes, bytes + count);
    asked_after_keys_ = 0;
  }

 private:
  static constexpr int kMostEscapes = 2000;
  int asked_after_keys_ = 0;
};

struct Installation {
  platform::ScopedFakeDos dos;
  FuzzConsole console;
  std::string root;                              // the installation directory, with its trailing separator
  std::string user;                              // AUSER
  std::string files;                             // AFILES
  std::map<std::string, std::string> installed;  // path -> the bytes the kit wrote
};

inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first call makes the installation with the kit's `command` ("install", or "demo"
// for the demo company) and its `options`; later calls return it whatever they name.
inline Installation& installation(const char* command = "install", const char* options = "") {
  static Installation* made = [&] {
    auto* fresh = new Installation;
    char pattern[] = "/tmp/zpay-fuzz-XXXXXX";
    const char* root = ::mkdtemp(pattern);
    if (root == nullptr) {
      std::perror("the fuzz installation's folder");
      std::abort();
    }
    fresh->root = std::string(root) + "/";
    // The folder goes with the process (a crash keeps it, beside the input that made it).
    static const std::string made_root = fresh->root;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made_root, ignored);
    });
    const std::string directory = fresh->root + "inst";
    const std::string commands = std::string(ZPAYKIT) + " " + command + " " + directory + options +
                                 " >/dev/null && " + ZPAYKIT + " station " + directory +
                                 " --console 0 --preset pc-colour >/dev/null";
    if (std::system(commands.c_str()) != 0) {
      std::fprintf(stderr, "the kit could not make the installation in %s\n", directory.c_str());
      std::abort();
    }
    fresh->user = directory + "/USER/";
    fresh->files = directory + "/FILES/";
    fresh->dos.fake.environment["AUSER"] = fresh->user;
    fresh->dos.fake.environment["AFILES"] = fresh->files;
    fresh->dos.fake.environment["TERMNO"] = "0";
    platform::set_console_io(&fresh->console);
    storage::set_messages_off(false);
    dialogs::connect_message_display();
    return fresh;
  }();
  return *made;
}

// The installed bytes of a file of the installation (kept at the first call).
inline const std::string& installed_file(const std::string& path) {
  Installation& install = installation();
  auto found = install.installed.find(path);
  if (found == install.installed.end()) found = install.installed.emplace(path, read_whole(path)).first;
  return found->second;
}

// What the dispatcher and the program entry give a program: a console and a station
// as after the executable start (the station record read from the installation), no
// handle, lock, open file, window or arena block left, program `number` of ZPAY with
// nothing shown on the message line yet.
inline void start_program(uint8_t program_number, const char* title = "Fuzz") {
  shell::reset_program_state();
  platform::dos_files_reset_for_tests();
  files::clear_lock_table();
  console::station_record_clear();
  platform::video_reset();
  console::console_state() = console::ConsoleState{};
  console::console_state_init();
  console::key_input_reset();
  console::key_translation_reset();
  runtime::console_open_flag() = 0;
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
  shell::console_init();
  dialogs::message_cache_reset_for_tests();
  console::message_line_flag() = 0;
  runtime::set_program_context("ZPAY", "02.00", title, program_number);
  std::snprintf(runtime::program_context().company_code, sizeof runtime::program_context().company_code,
                "01");
}

// Runs one step; true when it ended as a call returns, false when it left the
// program, ended the process or kept asking for keys.
inline bool attempt(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const shell::ProgramLeave&) {
  } catch (const platform::FakeProcessEnd&) {
  } catch (const KeysRunOut&) {}
  return false;
}

// Writes `path` from the input (patches of the installed file, or the whole file, as
// storage_fuzz::file_from_input chooses), runs the work with `keys` typed, and puts the
// installed file back whatever happened.
inline void run_with_file(const std::string& path, const uint8_t* data, size_t size, const uint8_t* keys,
                          size_t key_count, const std::function<void()>& work) {
  Installation& install = installation();
  const std::string& valid = installed_file(path);
  write_whole(path, storage_fuzz::file_from_input(valid, data, size));
  install.console.restart(keys, key_count);
  attempt(work);
  shell::reset_program_state();
  write_whole(path, valid);
}

// The last `most` bytes of the input, as keys.
inline size_t key_count_of(size_t size, size_t most) {
  return size < most ? size : most;
}

}  // namespace installation_fuzz
