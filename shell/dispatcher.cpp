// The dispatcher (see dispatcher.h): the executable start with its loop on the
// next-program name, the look-up in the program table, the chain loader for programs
// of other executables, and the calls by which programs leave.
#include "shell/dispatcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/configuration_hooks.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "console/station_record.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/open_file_table.h"
#include "platform/dos_system.h"
#include "runtime/arena.h"
#include "runtime/fatal_exit.h"
#include "shell/framework_hooks.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"

namespace shell {
namespace {

const ExecutableIdentity* running = nullptr;

constexpr size_t kCompanyRecordLength = 216;
constexpr int kCompanyFileLocation = 65;

void copy_name(char* destination, const char* source) {
  std::strncpy(destination, source, runtime::kNextProgramSize - 1);
  destination[runtime::kNextProgramSize - 1] = '\0';
}

std::string env_or_empty(const char* name) {
  return platform::dos().get_env(name).value_or(std::string());
}

// One attempt to replace the process by the chain loader; returns only on failure.
void exec_chain_loader(const std::string& path, const char* target, const char* requested) {
  int error = platform::dos().exec(path, {path, target, requested});
  if (error == ENOMEM) {
    console::print_text("\n\aInsufficient Memory Available. (%s)", {kChainLoaderName});
    runtime::fatal_exit(0);
  }
  errno = error;
}

}  // namespace

void set_executable(const ExecutableIdentity& identity) { running = &identity; }

int16_t find_program(const char* name) {
  if (running == nullptr || name == nullptr) return 0;
  const char* own = running->own_file_name;
  int16_t index = 1;
  for (const ProgramRecord* record = running->programs; record->name != nullptr; ++record, ++index) {
    if (std::strcmp(record->name, name) != 0) continue;
    bool ours = record->overlay[0] == own[4] && record->overlay[1] == own[5];
    return ours ? index : static_cast<int16_t>(-index);
  }
  return 0;
}

void program_name_of(const char* next_program, char* name_out) {
  name_out[0] = '\0';
  if (std::strcmp(next_program, kDefaultProgramName) == 0) {
    runtime::copy_text_to(name_out, runtime::kNextProgramSize, next_program);
    return;
  }
  size_t length = std::strlen(next_program);
  // A name shorter than program number, release and ".OVR" behind a module code
  // names no program.
  if (length < 12) return;
  size_t end = length - 6;
  std::memcpy(name_out, next_program + end - 6, 6);
  name_out[6] = '\0';
}

void chain_target_of(const char* name, const char* overlay, char* target_out) {
  copy_name(target_out, name);
  size_t length = std::strlen(target_out);
  if (std::strcmp(target_out, kDefaultProgramName) != 0 && length >= 8) {
    target_out[length - 8] = overlay[0];
    target_out[length - 7] = overlay[1];
  }
  if (length >= 4) std::memcpy(target_out + length - 4, ".EXE", 4);
}

int16_t start_chain_loader(const char* name, const char* overlay) {
  char requested[runtime::kNextProgramSize];
  char target[runtime::kNextProgramSize];
  copy_name(requested, name);
  chain_target_of(name, overlay, target);
  console::console_shutdown();
  exec_chain_loader(std::string("./") + kChainLoaderName, target, requested);
  exec_chain_loader(env_or_empty("APROGS") + kChainLoaderName, target, requested);
  console_init();
  return 1;
}

int16_t run_program(const char* next_program) {
  char passed_on[runtime::kNextProgramSize];
  copy_name(passed_on, next_program);
  char program_name[runtime::kNextProgramSize];
  program_name_of(passed_on, program_name);
  if (program_name[0] == '\0' && std::strcmp(passed_on, kDefaultProgramName) != 0) return 1;
  int16_t index = find_program(program_name);
  if (index > 0) {
    try {
      running->programs[index - 1].entry();
    } catch (const ProgramLeave&) {
      // The program left through the return point.
    }
    return 0;
  }
  if (std::strncmp(running->own_file_name, program_name, 4) != 0) {
    return start_chain_loader(passed_on, "00");
  }
  if (index == 0) return 1;
  return start_chain_loader(passed_on, running->programs[-index - 1].overlay);
}

int executable_start(const ExecutableIdentity& identity, int argc, char** argv) {
  set_executable(identity);
  dialogs::install_configuration_hooks();
  dialogs::install_field_dialogs();
  char* next_program = runtime::next_program_name();
  copy_name(next_program, identity.own_file_name);
  if (argc > 1) copy_name(next_program, argv[1]);
  console::station_record_clear();
  runtime::console_open_flag() = 0;
  console_init();
  for (;;) {
    if (next_program[0] == '\0') copy_name(next_program, kDefaultProgramName);
    int16_t status = run_program(next_program);
    if (status == 0) continue;
    console::print_text("\nError in loading overlay -%s, code: x'%04x' errno:%d:",
                        {next_program, static_cast<int>(status), platform::last_errno()});
    if (std::strcmp(next_program, kDefaultProgramName) == 0) {
      console::print_text(" status -%d.\n", {static_cast<int>(status)});
      runtime::fatal_exit(0);
    }
    console::print_text("\nTouch any key to continue:");
    console::read_key(0);
    runtime::ProgramContext& context = runtime::program_context();
    if (context.module_code[0] != '\0') {
      console::format_text(next_program, runtime::kNextProgramSize, "%s00%02d.OVR",
                           {context.module_code, static_cast<int>(runtime::system_record().release_number)});
      context.module_code[0] = '\0';
    } else {
      copy_name(next_program, kDefaultProgramName);
    }
  }
}

void go_to_program(const char* text) {
  runtime::file_name_buffer()[0] = '\0';
  char request[runtime::kNextProgramSize];
  copy_name(request, text);
  runtime::upper_case_text(request);
  if (std::strcmp(request, "MAINMENU") == 0) go_to_main_menu();
  char module_code[5] = "";
  int program_number = 0;
  size_t length = std::strlen(request);
  if (length == 3) {
    runtime::copy_text_to(module_code, sizeof module_code, runtime::program_context().module_code);
    program_number = std::atoi(request + 1);
  } else if (length == 7) {
    std::memcpy(module_code, request + 1, 4);
    module_code[4] = '\0';
    program_number = std::atoi(request + 5);
  } else {
    // Only "MAINMENU", P with a number and P with a module and a number name a program.
    go_to_main_menu();
  }
  if (program_number < 0 || program_number > 99) program_number = 0;
  char directory[runtime::kNextProgramSize] = "";
  if (runtime::is_application_module(module_code) &&
      find_program_directory(module_code, static_cast<int16_t>(program_number), directory) == 1) {
    go_to_module_menu(directory, module_code, static_cast<int16_t>(program_number));
  }
  set_next_program(directory, module_code, static_cast<int16_t>(program_number));
}

void go_to_module_menu(char* directory, const char* module_code, int16_t program_number) {
  if (program_number == 0 || std::strcmp(module_code, "ORAX") == 0) go_to_main_menu();
  directory[0] = '\0';
  if (runtime::is_application_module(module_code) && find_program_directory(module_code, 0, directory) == 1) {
    go_to_main_menu();
  }
  set_next_program(directory, module_code, 0);
}

void go_to_main_menu() {
  copy_name(runtime::next_program_name(), kDefaultProgramName);
  leave_program();
}

void set_next_program(const char* directory, const char* module_code, int16_t program_number) {
  console::format_text(runtime::next_program_name(), runtime::kNextProgramSize, "%s%4s%02d%02d.OVR",
                       {directory, module_code, static_cast<int>(program_number),
                        static_cast<int>(runtime::system_record().release_number)});
  leave_program();
}

int16_t find_program_directory(const char* module_code, int16_t program_number, char* directory_out) {
  directory_out[0] = '\0';
  char company_code[3] = "";
  int16_t (*lookup)(const char*, char*) = framework_hooks().company_code;
  if (lookup == nullptr || lookup(module_code, company_code) != 0) return 0;
  char name[runtime::kNextProgramSize];
  console::format_text(name, sizeof name, "%s%4s%2sDS.DAT",
                       {env_or_empty("AUSER").c_str(), module_code, company_code});
  int16_t handle = -1;
  int16_t status = files::fs_open(name, 0, &handle);
  if (status != 0) {
    dialogs::show_message(kCompanyFileLocation, status, name);
    if (program_number == 0) return 0;
    go_to_module_menu(directory_out, module_code, program_number);
  }
  uint8_t paths[kCompanyRecordLength];
  status = files::fs_read(paths, 1, kCompanyRecordLength, handle);
  files::fs_close(handle);
  if (status != 0) {
    dialogs::show_message(kCompanyFileLocation, status, name);
    return 0;
  }
  uint8_t path_number = program_number >= 0 && program_number < static_cast<int16_t>(kCompanyRecordLength)
                            ? paths[program_number] : 0;
  if (path_number == 0) return 1;
  if (files::path_lookup(path_number, directory_out) != 0) {
    runtime::copy_text_to(directory_out, runtime::kNextProgramSize, env_or_empty("APROGS").c_str());
  }
  return 0;
}

void leave_program() {
  if (runtime::console_open_flag() != 0) console::move_to(23, 0);
  files::close_all_handles(runtime::system_record().open_file_limit);
  files::release_all_locks();
  runtime::arena_reset();
  files::clear_open_file_table();
  throw ProgramLeave{1};
}

}  // namespace shell
