// Deduction line entry of Post Payroll (see deduction_line_entry.h).
#include "posting/zpay14/lines/deduction_line_entry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "posting/zpay14/lines/entry_checks.h"
#include "posting/zpay14/lines/line_posting.h"
#include "posting/zpay14/post_payroll_screens.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/text_helpers.h"

namespace posting {
namespace {

using namespace post_form;

// The line's form variables.
struct DeductionVariables {
  // Kept as text, not as a number, because the operator can also type Q here to leave the
  // employee.
  char number[4] = "";
  double amount1 = 0, amount2 = 0;
  char department[9] = "";
  char work_order[9] = "";
  char compensation_code[7] = "";
  double union_number = 0;
  char job_code[7] = "";
  char confirmation[2] = "";
};
// The forms fill these members through the addresses bound below, so the object has to outlive
// each entry call. Resetting it by assignment keeps those addresses valid.
DeductionVariables line;

// Binds in turn and stops at the first failure, whose status is returned. The two amounts are
// fields 1 and 2 of one form; each other item has a form of its own.
int16_t bind_line_variables() {
  int16_t status = forms::bind_variable('S', kDeductionNumber, 1, line.number);
  if (status == 0) status = forms::bind_variable('S', kAmounts, 1, &line.amount1);
  if (status == 0) status = forms::bind_variable('S', kAmounts, 2, &line.amount2);
  if (status == 0) status = forms::bind_variable('S', kDeductionDepartment, 1, line.department);
  if (status == 0) status = forms::bind_variable('S', kDeductionWorkOrder, 1, line.work_order);
  if (status == 0) status = forms::bind_variable('S', kDeductionCompensation, 1, line.compensation_code);
  if (status == 0) status = forms::bind_variable('S', kDeductionUnion, 1, &line.union_number);
  if (status == 0) status = forms::bind_variable('S', kDeductionJobCode, 1, line.job_code);
  if (status == 0) status = forms::bind_variable('S', kDeductionConfirmation, 1, line.confirmation);
  return status;
}

bool blank(const char* text) {
  return runtime::trim_blanks(text).empty();
}
int16_t enter_item(uint8_t form, int16_t row, bool from_last) {
  return enter_on_row(form, row, from_last);
}

void clear_row(int16_t row) {
  blank_on_row({kDeductionNumber, kDeductionJobCode, kAmounts, kDeductionConfirmation, kDeductionDepartment,
                kDeductionWorkOrder, kDeductionCompensation, kDeductionUnion},
               row);
}

// The items after the deduction number, each checked as it is taken; back from the
// amounts returns to the number (false).
enum class Item {
  amounts,
  department,
  work_order,
  job_code,
  compensation_code,
  union_number,
  confirmation,
  done
};

// Walks the items as a small state machine: an accepted item names the next one, leaving an item
// steps back to the one before, and a refused item stays current and is asked again. True means
// only that the confirmation was entered; the caller still has to look at its letter.
bool enter_items(const PostPayroll& state, const DeductionAmounts& proposed, int16_t row) {
  const runtime::MessageLocation location = post_location::kDeductionItems;
  Item item = Item::amounts;
  bool from_last = false;
  auto back = [&](Item to) {
    item = to;
    from_last = true;
  };
  while (item != Item::done) {
    // The flag holds for one pass only. An item reached by stepping back is entered with it set,
    // but the same item asked again after a refusal is not.
    const bool last = from_last;
    from_last = false;
    switch (item) {
      case Item::amounts:
        if (enter_item(kAmounts, row, last) != 0) return false;
        // A warning, not a refusal: the typed amount stands and entry goes on. The to-date sum
        // already includes this posting's own lines, so with limit 100, 90 to date and 10 posted,
        // another 10 makes 110 and is warned of.
        if (passes_limit(line.amount1, proposed.to_date1, proposed.limit1))
          dialogs::show_message(location, post_message::kPassesLimit1);
        if (passes_limit(line.amount2, proposed.to_date2, proposed.limit2))
          dialogs::show_message(location, post_message::kPassesLimit2);
        item = Item::department;
        break;
      case Item::department:
        if (enter_item(kDeductionDepartment, row, last) != 0) {
          // A blank department is refused only when the header field asks for one with 'Y'; one
          // that is filled in must be in the department index.
          back(Item::amounts);
        } else if (blank(line.department)
                       ? payroll::char_field(state.header_handle(),
                                             payroll::header_field::kDepartmentRequired) == 'Y'
                       : !department_exists(state, line.department)) {
          dialogs::show_message(location, post_message::kNotFound);
        } else {
          item = Item::work_order;
        }
        break;
      case Item::work_order:
        if (enter_item(kDeductionWorkOrder, row, last) != 0) {
          back(Item::department);
          break;
        }
        // Also only a warning. The work order itself is not looked up in any table, nor is the job
        // code after it.
        if (!blank(line.work_order) &&
            runtime::trim_blanks(line.work_order) == runtime::trim_blanks(line.department))
          dialogs::show_message(location, post_message::kWorkOrderIsDepartment);
        item = Item::job_code;
        break;
      case Item::job_code:
        if (enter_item(kDeductionJobCode, row, last) != 0)
          back(Item::work_order);
        else
          item = Item::compensation_code;
        break;
      case Item::compensation_code:
        if (enter_item(kDeductionCompensation, row, last) != 0) {
          back(Item::job_code);
        } else if (!blank(line.compensation_code) &&
                   !compensation_code_exists(state, line.compensation_code)) {
          dialogs::show_message(location, post_message::kNotFound);
        } else {
          item = Item::union_number;
        }
        break;
      case Item::union_number: {
        if (enter_item(kDeductionUnion, row, last) != 0) {
          back(Item::compensation_code);
          break;
        }
        const double n = line.union_number;
        int union_class = 0;
        // The range and whole-number test comes before the cast to int, so 12.5, -1 and 256 are
        // refused, and so is a NaN, because the condition is negated as a whole. 0 means no union
        // and skips the lookup.
        if (!(n >= 0 && n <= kHighestUnion && n == std::floor(n))) {
          dialogs::show_message(location, post_message::kInvalidEntry);
        } else if (n != 0 && !find_union(state, static_cast<int>(n), union_class)) {
          dialogs::show_message(location, post_message::kNotFound);
        } else {
          item = Item::confirmation;
        }
        break;
      }
      case Item::confirmation:
        // Set to Y again each time the item is reached, so an N typed earlier does not remain
        // after stepping back.
        put_variable_text(line.confirmation, sizeof line.confirmation, "Y");
        if (enter_item(kDeductionConfirmation, row, false) != 0)
          back(Item::union_number);
        else
          item = Item::done;
        break;
      case Item::done:
        break;
    }
  }
  return true;
}

}  // namespace

// Each pass of the loop takes one line, from the number to the posting. A refused number, a step
// back from the amounts or an unconfirmed line starts the pass again on the same row; only a
// posted line moves the row on.
int16_t enter_deduction_lines(PostPayroll& state) {
  line = DeductionVariables{};
  if (bind_line_variables() != 0) return kEntryStop;
  int32_t last_deduction = -1;
  const EntryDecimals decimals{state.control.payroll.rate_decimals, state.control.payroll.amount_decimals};
  for (;;) {
    const int16_t row = state.screen_row;
    // Checked before every line, so that the operator does not fill in a line for which the file
    // has no free record.
    const int32_t free = payroll::free_line_records(state.files.chains);
    if (free < 0) {  // the counts cannot be read (shown)
      clear_line_area(state);
      return kEntryStop;
    }
    if (free < 1) {
      dialogs::show_message(post_location::kDeductionNumber, post_message::kLineFileFull,
                            company_file_text("14").c_str());
      clear_line_area(state);
      return kEntryStop;
    }
    // The number of the line just posted is proposed again; before the first posted line of this
    // call the field starts empty.
    put_variable_text(line.number, sizeof line.number,
                      last_deduction > 0 ? std::to_string(last_deduction) : "");
    show_on_row(kDeductionNumber, row);
    if (enter_item(kDeductionNumber, row, false) != 0) {
      clear_line_area(state);
      return kEntryBack;
    }
    // Must come before the conversion below, which would turn Q into 0 and have it refused as an
    // invalid number.
    if (runtime::trim_blanks(line.number) == "Q" || runtime::trim_blanks(line.number) == "q") {
      clear_posting_shown(state);
      clear_line_area(state);
      return kEntryNextEmployee;
    }
    // Text that is not a number becomes 0, which compute_deduction_amounts refuses with a message,
    // and the number is asked again.
    const int32_t deduction = std::atoi(line.number);
    DeductionAmounts proposed;
    // Computed afresh for each line, since lines posted in earlier passes count toward the limits
    // and can lower the proposal.
    if (compute_deduction_amounts(state, deduction, false, proposed) != 0) continue;
    line.amount1 = proposed.amount1;
    line.amount2 = proposed.amount2;
    show_on_row(kAmounts, row);

    if (!enter_items(state, proposed, row)) continue;
    // Anything but Y or y drops the line. Nothing has been written yet, so blanking the row and
    // the deduction record is enough.
    if (runtime::trim_blanks(line.confirmation) != "Y" && runtime::trim_blanks(line.confirmation) != "y") {
      clear_row(row);
      forms::blank_form_fields(kDeductionRecord, 0);
      continue;
    }

    DeductionLine posted;
    // Both casts keep their values: the number has at most three characters and has passed the
    // range check, and the union was checked to be whole and from 0 to 255.
    posted.key = {static_cast<int16_t>(deduction),
                  line.department,
                  line.compensation_code,
                  line.work_order,
                  line.job_code,
                  static_cast<int>(line.union_number)};
    posted.amount1 = line.amount1;
    posted.amount2 = line.amount2;
    posted.employee_number = state.employee.number;
    bool merged = false;
    // A line that fails to post ends the entry rather than being offered again.
    if (post_deduction_line(state.files.chains, state.header, posted, decimals, false, merged) != 0) {
      clear_line_area(state);
      return kEntryStop;
    }
    // Set only after a successful posting, so a dropped or refused number is not proposed for the
    // next line.
    last_deduction = deduction;
    forms::show_form_fields(kHeader, 0);
    state.screen_row = next_row(row);
    // The new entry row and the one after it are blanked, which separates the line being entered
    // from older ones still shown below. When the new row is the last, only that row is blanked.
    clear_row(state.screen_row);
    if (state.screen_row != kLineRows) clear_row(next_row(state.screen_row));
    forms::blank_form_fields(kDeductionRecord, 0);
  }
}

}  // namespace posting
