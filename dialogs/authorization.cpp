// The authorization check and its masked prompt (see authorization.h).
#include "dialogs/authorization.h"

#include <cstdlib>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/company_file.h"
#include "dialogs/help.h"
#include "runtime/big_endian.h"
#include "runtime/program_context.h"

namespace dialogs {

namespace {

constexpr int16_t kPromptRow = 22;
constexpr uint8_t kPromptFlags = 1;

// Names the entries that are not programs. The caller uses it only from kClearEntry up, so the
// default stands for the System Manager entry and not for a program number.
const char* function_name(int entry) {
  switch (entry) {
    case company_file::kClearEntry:
      return "Clear";
    case company_file::kPurgeEntry:
      return "Purge";
    case company_file::kDeleteEntry:
      return "Delete";
    case company_file::kReprintEntry:
      return "Reprint";
    default:
      return "System Manager";
  }
}

// Reads the operator's answer after the prompt: up to five characters, each shown as
// "X"; further characters only beep. Function key 1 before the first character shows
// the help of the prompt.
void read_masked_answer(int16_t column, char (&typed)[kAuthorizationLength + 1]) {
  // The count is both the next free place in typed and the distance of the cursor from the end of
  // the prompt. It stops at kAuthorizationLength, so the last byte of typed keeps the zero the
  // caller put there.
  int count = 0;
  char no_text[1] = "";
  for (;;) {
    const int16_t key =
        console::edit_field(kPromptRow, static_cast<int16_t>(column + count), kPromptFlags, 0, no_text);
    if (key == console::kKeyReturn) return;
    if (key == console::kKeyF1 && count == 0) {
      help(0, 0, kHelpAuthorization, 0);
    } else if (count == kAuthorizationLength) {
      // Character 7 is the bell; the extra key is not stored and the cursor stays where it is.
      console::put_char(7);
      console::flush_output();
    } else {
      typed[count] = static_cast<char>(key);
      console::print_at(kPromptRow, static_cast<int16_t>(column + count), kPromptFlags, "X");
      ++count;
    }
  }
}

}  // namespace

// Returns 0 when the entry needs no authorization or the right number was typed,
// kAuthorizationRefused for a wrong number or an entry out of range, kCompanyFileMissing when the
// record is not found, or the status of another read failure.
int16_t check_authorization(const char* module_code, const char* company_code, int16_t entry) {
  // Checked first because the entry later selects an offset inside the record.
  if (entry < 0 || entry > company_file::kLastEntry) return kAuthorizationRefused;
  uint8_t record[company_file::kRecordSize];
  const int16_t status =
      read_company_record(module_code, company_code, company_file::kAuthorizationRecord, record);
  if (status == runtime::status::kNotFound) return kCompanyFileMissing;
  if (status != 0) return status;
  const int16_t number = runtime::get_be16(record + company_file::authorization_offset(entry));
  // A stored 0 means the entry is not protected, and the operator is not asked.
  if (number == 0) return 0;

  // Both forms take 14 characters at their longest for a two-digit program number, as in "Program
  // ZPAY03" or "System Manager", plus the closing zero.
  char subject[16];
  if (entry < company_file::kClearEntry) {
    console::format_text(subject, sizeof subject, "Program %4s%02d", {module_code, static_cast<int>(entry)});
  } else {
    console::format_text(subject, sizeof subject, "%s", {function_name(entry)});
  }
  char prompt[64];
  const int16_t prompt_length = console::format_text(
      prompt, sizeof prompt, "Enter Company %2s's Authorization For %s:", {company_code, subject});
  console::clear_line(kPromptRow);
  console::print_at(kPromptRow, 0, kPromptFlags, "%s", {prompt});

  char typed[kAuthorizationLength + 1] = {};
  read_masked_answer(prompt_length, typed);
  console::move_to(kPromptRow, 79);
  // The answer's decimal value in 16 bits, as the number is stored.
  const int16_t answer = static_cast<int16_t>(std::strtol(typed, nullptr, 10));
  // The typed digits are wiped as soon as their value has been taken.
  std::memset(typed, 0, sizeof typed);
  console::clear_line(kPromptRow);
  // Both sides are signed 16-bit values: an answer of 40000 becomes -25536, as does a stored 9C40
  // hexadecimal. An empty answer gives 0 and cannot match, since a stored 0 has already returned
  // above.
  if (answer != number) return kAuthorizationRefused;
  if (entry >= company_file::kClearEntry && entry < company_file::kSystemManagerEntry) {
    console::print_at(kPromptRow, 0, kPromptFlags, "%s Selected.", {function_name(entry)});
  }
  return 0;
}

// Checks the running program under its own program number. Every failure counts as refused, so a
// missing company file or a read error also keeps the program from being authorized.
int16_t check_program_authorization() {
  const runtime::ProgramContext& context = runtime::program_context();
  const int16_t status =
      check_authorization(context.module_code, context.company_code, context.program_number);
  return status == 0 ? 0 : kAuthorizationRefused;
}

}  // namespace dialogs
