// The dispatcher (see dispatcher.h): the executable start with its loop on the
// next-program name, the look-up in the program table, the chain loader for programs
// of other executables, and the next-program name a leaving program asked for.
#include "shell/dispatcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "dialogs/application_table.h"
#include "dialogs/company_file.h"
#include "dialogs/configuration_files.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "files/file_names.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace shell {
namespace {

// Runs programs one after another, with the shared next-program name as the link between them. The
// loop in executable_start hands that name to run_program, which calls an entry of this
// executable's table or replaces the process through the chain loader. A program's leave is caught
// there and, if it names a program, becomes the next name. A failed load is shown and falls back
// to the module's menu, then to the main menu. set_executable must come before run_program, and
// since only a pointer is kept, the identity has to outlive its use.
const ExecutableIdentity* running = nullptr;

constexpr runtime::MessageLocation kCompanyFileLocation{65};

// The destination must hold kNextProgramSize bytes, because strncpy fills the rest of it with
// zeros; longer names are cut to 79 characters.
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
  // Lack of memory ends the process at once, so the second loader path is not tried; other errors
  // return to the caller.
  if (error == ENOMEM) {
    console::print_text("\n\aInsufficient Memory Available. (%s)", {kChainLoaderName});
    runtime::fatal_exit(0);
  }
  errno = error;
}

}  // namespace

void set_executable(const ExecutableIdentity& identity) {
  running = &identity;
}

int16_t find_program(const char* name) {
  if (running == nullptr || name == nullptr) return 0;
  const char* own = running->own_file_name;
  // Counting from 1 leaves 0 free for "no such name" and lets the sign tell whose overlay holds
  // the program.
  int16_t index = 1;
  for (const ProgramRecord* record = running->programs; record->name != nullptr; ++record, ++index) {
    if (std::strcmp(record->name, name) != 0) continue;
    // Characters 4 and 5 of the own file name are its overlay number: "ZPAY0202.OVR" gives "02",
    // which matches a record with overlay "02" and not one with "03".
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
  // Counted from the end, so a directory in front falls away: "D:\PAY\ZPAY1302.OVR" has length 19,
  // end is 13, and the six characters from 7 are "ZPAY13".
  size_t end = length - 6;
  std::memcpy(name_out, next_program + end - 6, 6);
  name_out[6] = '\0';
}

void chain_target_of(const char* name, const char* overlay, char* target_out) {
  copy_name(target_out, name);
  size_t length = std::strlen(target_out);
  // The overlay number replaces the program number: "ZPAY1302.OVR" with "03" becomes
  // "ZPAY0302.EXE". The main program's name has no such digits; without the exception, overlay
  // "00" would turn it into "K00AX.EXE".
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
  // The console is given up before the process is replaced. If both attempts fail, it is set up
  // again below so that the caller can show the error.
  console::console_shutdown();
  exec_chain_loader(std::string("./") + kChainLoaderName, target, requested);
  // APROGS is joined without a separator, so its value has to end in one; when it is unset, the
  // bare loader name is tried.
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
      // The entry's return value is not used. A program that returns instead of throwing leaves
      // the next-program name as it stands, and the loop runs whatever that names.
      running->programs[index - 1].entry();
    } catch (const runtime::ProgramLeave& leave) {
      // The program left through the return point; every destructor on the way has run,
      // so only now is what it held given back.
      name_next_program(leave);
    }
    if (runtime::console_open_flag() != 0) console::move_to(23, 0);
    reset_program_state();
    return 0;
  }
  // The first four characters are the module code. Another module's program is chained with
  // overlay "00", even if this table lists it: "UTIL0202.OVR" asks for "UTIL0002.EXE".
  if (std::strncmp(running->own_file_name, program_name, 4) != 0) {
    return start_chain_loader(passed_on, "00");
  }
  // A program of this module that the table lacks is unknown, so the loader is not started.
  if (index == 0) return 1;
  // Undoes the negative 1-based index: -4 selects record 3.
  return start_chain_loader(passed_on, running->programs[-index - 1].overlay);
}

int executable_start(const ExecutableIdentity& identity, int argc, char** argv) {
  set_executable(identity);
  dialogs::install_field_dialogs();
  dialogs::connect_message_display();
  char* next_program = runtime::next_program_name();
  copy_name(next_program, identity.own_file_name);
  // A name on the command line takes precedence over the executable's own file name as the first
  // program.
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
    // When the main program itself cannot be loaded there is nothing left to fall back on, so the
    // process ends.
    if (std::strcmp(next_program, kDefaultProgramName) == 0) {
      console::print_text(" status -%d.\n", {static_cast<int>(status)});
      runtime::fatal_exit(0);
    }
    console::print_text("\nTouch any key to continue:");
    console::read_whole_key();
    runtime::ProgramContext& context = runtime::program_context();
    if (context.module_code[0] != '\0') {
      console::format_text(next_program, runtime::kNextProgramSize, "%s00%02d.OVR",
                           {context.module_code, static_cast<int>(runtime::system_record().release_number)});
      // Cleared so that, if the menu named above fails too, the next round names the main menu
      // instead of trying the same menu again.
      context.module_code[0] = '\0';
    } else {
      copy_name(next_program, kDefaultProgramName);
    }
  }
}

namespace {

// The next-program name of the main menu, of the module's menu, of a program.
void name_main_menu() {
  copy_name(runtime::next_program_name(), kDefaultProgramName);
}

// Four characters of module code and two digits each for program and release give the 12-character
// ending that program_name_of and chain_target_of count back from: "ZPAY", 10 and release 2 make
// "ZPAY1002.OVR".
void name_program(const char* directory, const char* module_code, int16_t program_number) {
  console::format_text(runtime::next_program_name(), runtime::kNextProgramSize, "%s%4s%02d%02d.OVR",
                       {directory, module_code, static_cast<int>(program_number),
                        static_cast<int>(runtime::system_record().release_number)});
}

void name_module_menu(char* directory, const char* module_code, int16_t program_number) {
  // Program 0 is the menu itself, so a menu that was not available goes to the main menu rather
  // than being looked up again.
  if (program_number == 0 || std::strcmp(module_code, "ORAX") == 0) return name_main_menu();
  directory[0] = '\0';
  if (runtime::is_application_module(module_code) && find_program_directory(module_code, 0, directory) == 1) {
    return name_main_menu();
  }
  name_program(directory, module_code, 0);
}

// "MAINMENU", P with a two-digit number (a program of the current module), P with a
// module code and a number.
void name_requested_program(const char* text) {
  runtime::file_name_buffer()[0] = '\0';
  char request[runtime::kNextProgramSize];
  copy_name(request, text);
  runtime::upper_case_text(request);
  if (std::strcmp(request, "MAINMENU") == 0) return name_main_menu();
  char module_code[5] = "";
  int program_number = 0;
  size_t length = std::strlen(request);
  // Length alone tells the forms apart: "P13" takes 13 in the current module, "PUTIL02" takes
  // module UTIL and 2.
  if (length == 3) {
    runtime::copy_text_to(module_code, sizeof module_code, runtime::program_context().module_code);
    program_number = std::atoi(request + 1);
  } else if (length == 7) {
    std::memcpy(module_code, request + 1, 4);
    module_code[4] = '\0';
    program_number = std::atoi(request + 5);
  } else {
    // Only "MAINMENU", P with a number and P with a module and a number name a program.
    return name_main_menu();
  }
  // The name has room for two digits; "P-5" yields -5 and so becomes the menu, 0.
  if (program_number < 0 || program_number > 99) program_number = 0;
  char directory[runtime::kNextProgramSize] = "";
  if (runtime::is_application_module(module_code) &&
      find_program_directory(module_code, static_cast<int16_t>(program_number), directory) == 1) {
    return name_module_menu(directory, module_code, static_cast<int16_t>(program_number));
  }
  name_program(directory, module_code, static_cast<int16_t>(program_number));
}

}  // namespace

void name_next_program(const runtime::ProgramLeave& leave) {
  if (leave.names_program) name_requested_program(leave.request);
}

int16_t find_program_directory(const char* module_code, int16_t program_number, char* directory_out) {
  directory_out[0] = '\0';
  char company_code[3] = "";
  // Without a company code there is nothing to look up: the program counts as available with an
  // empty directory.
  if (dialogs::company_code(module_code, company_code) != 0) return 0;
  uint8_t paths[dialogs::company_file::kRecordSize];
  bool opened = false;
  const int16_t status = dialogs::read_company_record(
      module_code, company_code, dialogs::company_file::kPathNumbersRecord, paths, &opened);
  if (status != 0) {
    char name[dialogs::kConfigurationPathSize];
    dialogs::user_file_path(dialogs::company_file_name(module_code, company_code).c_str(), name);
    dialogs::show_message(kCompanyFileLocation, status, name);
    // Without the company file a program cannot be found (its menu still can); an
    // unreadable record leaves the directory empty.
    return !opened && program_number != 0 ? 1 : 0;
  }
  // The record holds one byte per program number, and a number beyond it reads as 0. Path 0 means
  // that the program is not available to this company.
  uint8_t path_number =
      program_number >= 0 && program_number < static_cast<int16_t>(sizeof paths) ? paths[program_number] : 0;
  if (path_number == 0) return 1;
  // A path number that the look-up does not resolve still counts as available, and the APROGS
  // directory is used. directory_out must therefore hold kNextProgramSize bytes.
  if (files::path_lookup(path_number, directory_out) != 0) {
    runtime::copy_text_to(directory_out, runtime::kNextProgramSize, env_or_empty("APROGS").c_str());
  }
  return 0;
}

}  // namespace shell
