// The output device dialog (see output_device.h): the device or print mode, the
// printer number with its claim and the wait for a busy printer, and the report file
// with the question whether an existing file is emptied (a name typed with a leading
// "~" is in the clerk's home directory). Every question is asked on
// line 22; help shows the question's topic, escape goes back one question. The screen
// is refused for a format wider than it.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "files/file_service.h"
#include "platform/dos_system.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "report/report_file_path.h"
#include "report/report_notice.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"

namespace report {
namespace {

constexpr int16_t kPromptRow = 22;
constexpr int kScreenColumns = 80;
constexpr uint8_t kUpperCaseField = 65;
constexpr uint8_t kTypedField = 1;
constexpr uint8_t kPromptFlags = 0;
constexpr int16_t kHelpKey = console::kKeyF1;

// Help topics of the questions: program 0, section 0, code 'H', the topic number.
constexpr char kHelpTopicCode = 'H';
constexpr int16_t kDeviceHelp = 80;
constexpr int16_t kPrinterHelp = 78;
constexpr int16_t kWaitHelp = 84;
constexpr int16_t kFileNameHelp = 70;
constexpr int16_t kDeleteHelp = 69;

constexpr int16_t kLongestWait = 32767;
constexpr auto kClaimPause = std::chrono::milliseconds(20);
constexpr int16_t kOpenExclusive = 1;

// The device answer keeps the last one between repetitions; it starts as "P".
char device_answer[2] = "P";

enum class Answer { kGiven, kHelp, kBack };

// Shows the question on line 22 and edits the answer after it.
Answer ask(const char* question, console::FmtList arguments, int16_t column, uint8_t flags, int16_t length,
           char* answer) {
  console::clear_line(kPromptRow);
  console::print_at(kPromptRow, 0, kPromptFlags, question, arguments);
  const int16_t result = console::edit_field(kPromptRow, column, flags, length, answer);
  if (result == kHelpKey) return Answer::kHelp;
  if (result == kBack) return Answer::kBack;
  return Answer::kGiven;
}

void help(int16_t topic) {
  dialogs::help(0, 0, kHelpTopicCode, topic);
}

void confirm_on_prompt_line(const char* text, console::FmtList arguments = {}) {
  console::clear_line(kPromptRow);
  console::print_at(kPromptRow, 0, kPromptFlags, text, arguments);
}

void invalid_entry() {
  dialogs::show_message(kDeviceDialogLocation, kInvalidEntry);
}

// The claim of the printer, tried again after a short pause while waiting.
int16_t claim_printer(int16_t number, int16_t& wait) {
  int16_t status = files::fs_printer_open(number);
  while (status != 0 && wait > 0) {
    std::this_thread::sleep_for(kClaimPause);
    --wait;
    status = files::fs_printer_open(number);
  }
  return status;
}

// The printer questions: true with the printer claimed, false to go back to the
// device question.
bool choose_printer(OutputDevice& chosen) {
  const int16_t highest = runtime::system_record().highest_printer;
  for (;;) {
    char number_answer[3] = "";
    const Answer answer =
        ask("Printer No.    (0-%d)", {int{highest}}, 12, kUpperCaseField, -2, number_answer);
    if (answer == Answer::kHelp) {
      help(kPrinterHelp);
      continue;
    }
    if (answer == Answer::kBack) return false;
    const int number = std::atoi(number_answer);
    if (number < 0 || number > highest) {
      invalid_entry();
      continue;
    }
    int16_t wait = 0;
    int16_t status = claim_printer(static_cast<int16_t>(number), wait);
    while (status != 0) {
      dialogs::show_message(kDeviceDialogLocation, status);
      char wait_answer[2] = "";
      const Answer reply = ask("Do You Want To Wait   (Y/N)", {}, 20, kUpperCaseField, -1, wait_answer);
      if (reply == Answer::kHelp) {
        help(kWaitHelp);
      } else if (reply == Answer::kGiven && wait_answer[0] == 'Y') {
        wait = kLongestWait;
      } else {
        break;
      }
      status = claim_printer(static_cast<int16_t>(number), wait);
    }
    if (status != 0) continue;
    chosen.printer_number = static_cast<int16_t>(number);
    return true;
  }
}

// The printer steps: 0 when a printer was chosen, 1 to ask for the device again.
int16_t select_printer(OutputDevice& chosen) {
  chosen.printer_number = kOnlyPrinter;
  if (runtime::system_record().highest_printer > 1 && !choose_printer(chosen)) return 1;
  char suffix[16] = "";  // " Compressed", " Mode %d", or empty
  if (chosen.kind == device::kModePrinter) {
    if (chosen.print_mode != 0) {
      console::format_text(suffix, sizeof suffix, " Mode %d", {int{chosen.print_mode}});
    } else {
      runtime::copy_text_to(suffix, sizeof suffix, " Compressed");
    }
    send_print_mode(chosen.printer_number, chosen.print_mode);
  }
  if (chosen.printer_number == kOnlyPrinter) {
    confirm_on_prompt_line("Printer Selected%s.", {suffix});
  } else {
    confirm_on_prompt_line("Printer %d Selected%s.", {int{chosen.printer_number}, suffix});
  }
  return 0;
}

enum class Existing { kEmptyIt, kOtherName };

// An existing report file: 'Y' empties it, 'N' or escape asks for another name.
Existing ask_delete_existing() {
  for (;;) {
    char reply[2] = "";
    const Answer answer = ask("File already exists - Delete   (Y/N)", {}, 29, kUpperCaseField, -1, reply);
    if (answer == Answer::kHelp) {
      help(kDeleteHelp);
      continue;
    }
    if (answer == Answer::kBack || reply[0] == 'N') return Existing::kOtherName;
    if (reply[0] == 'Y') return Existing::kEmptyIt;
    invalid_entry();
  }
}

// The file steps: 0 when a file was chosen, 1 to ask for the device again.
int16_t select_file(OutputDevice& chosen) {
  char name_answer[kReportFileNameMax + 1] = "";
  for (;;) {
    const Answer answer = ask("File Name", {}, 10, kTypedField, kReportFileNameMax, name_answer);
    if (answer == Answer::kHelp) {
      help(kFileNameHelp);
      continue;
    }
    if (answer == Answer::kBack) {
      chosen.report_file_name[0] = '\0';
      return 1;
    }
    // A leading "~" is the clerk's home directory; the answer keeps what was typed.
    const TypedPath typed = report_file_path(name_answer, platform::dos().get_env("HOME"),
                                             chosen.report_file_name, sizeof chosen.report_file_name);
    if (typed == TypedPath::kNoHome) {
      show_report_notice("HOME is not set, so ~ names no folder: type the whole path.");
      continue;
    }
    if (typed == TypedPath::kTooLong) {
      show_report_notice("With ~ as the home folder the path is over 50 characters: type it shorter.");
      continue;
    }
    int16_t handle = -1;
    int16_t status = files::fs_open_typed(chosen.report_file_name, kOpenExclusive, &handle);
    if (status == 0) {
      files::fs_close(handle);
      if (ask_delete_existing() == Existing::kOtherName) continue;
    } else if (status != runtime::status::kNotFound) {
      dialogs::show_message(kDeviceDialogLocation, status, chosen.report_file_name);
      continue;
    }
    status = files::fs_create_typed(chosen.report_file_name, kOpenExclusive, &handle);
    if (status != 0) {
      dialogs::show_message(kDeviceDialogLocation, status, chosen.report_file_name);
      continue;
    }
    files::fs_close(handle);
    confirm_on_prompt_line("File %s Selected.", {chosen.report_file_name});
    return 0;
  }
}

}  // namespace

int16_t select_output_device(OutputDevice& chosen) {
  for (;;) {
    const Answer answer = ask("Select- Screen,Printer,Compressed,Aux Port,File,Mode   (S,P,C,A,F,Mode(0-9))",
                              {}, 53, kUpperCaseField, 1, device_answer);
    if (answer == Answer::kHelp) {
      help(kDeviceHelp);
      continue;
    }
    if (answer == Answer::kBack) {
      console::clear_line(kPromptRow);
      chosen.kind = device::kNone;
      return kBack;
    }
    char answer_kind = device_answer[0];
    if (answer_kind == device::kModePrinter) chosen.print_mode = 0;
    if (answer_kind >= '0' && answer_kind <= '9') {
      chosen.print_mode = static_cast<int16_t>(answer_kind - '0');
      answer_kind = device::kModePrinter;
    }
    chosen.kind = static_cast<uint8_t>(answer_kind);
    switch (answer_kind) {
      case device::kScreen:
        // A line wider than the screen would wrap into two rows: such a format is
        // for a printer or a file.
        if (!no_layout() && layout_state().line_width > kScreenColumns) {
          char notice[80];
          console::format_text(notice, sizeof notice,
                               "This format is %d columns wide: print it or send it to a file.",
                               {int{layout_state().line_width}});
          show_report_notice(notice);
          break;
        }
        confirm_on_prompt_line("Screen Selected.");
        return 0;
      case device::kAuxiliaryPort:
        confirm_on_prompt_line("Aux Port Selected.");
        return 0;
      case device::kPrinter:
      case device::kModePrinter:
        if (select_printer(chosen) == 0) return 0;
        break;
      case device::kFile:
        if (select_file(chosen) == 0) return 0;
        break;
      default:
        invalid_entry();
        break;
    }
  }
}

}  // namespace report
