// One line of the interactive posting put into its header's chain, with the header's
// totals after it: a pay line with what it adds to gross, net, tips and the hours of
// its kind; a deduction line merged into an identical line of the header or linked in,
// with net pay reduced by its amount 1; and the position and identity search of
// deduction lines.
//
// The header's totals change only once the line is in. A line whose posting fails at
// any step (another station can take the last free records; a read or write can fail)
// is taken back whole by its change (storage/undo_journal.h), also when the station
// dies in the middle of it, and the header's buffer is read back, so that nothing of
// the failed line stays in the files or the buffer. A pay line and its linked deduction
// are one posting: given one change, a failure of the deduction takes the pay line back
// too. The chain writes come first and the header is written last, so a station that
// stops between two writes leaves every line it had before, and totals without the new
// line.
//
// REQUIRES of every call: the employee is locked by this station and its header for
// the date is the record `header` of file 13, in that file's buffer. File 14's buffer
// is used.
#pragma once

#include <cstdint>
#include <string>

#include "payroll/posting_chains.h"
#include "posting/posting_hours.h"
#include "posting/zpay14/lines/deduction_amounts.h"
#include "storage/undo_journal.h"

namespace posting {

// The two decimals of the entry: rates, entered amounts and the header's sums (control
// field 18) and computed amounts (field 29).
struct EntryDecimals {
  uint8_t rate = 4;
  uint8_t amount = 2;
};

// What makes two deduction lines of a header one line (texts compared without their
// trailing blanks).
struct DeductionLineKey {
  int16_t deduction = 0;          // 280
  std::string department;         // 48
  std::string compensation_code;  // 49
  std::string work_order;         // 281
  std::string job_code;           // 282
  int union_number = 0;           // 290
};

// Walks the header's deduction chain from its tail: a line identical to the key gives
// minus its record number (every line of the key's deduction is looked at, not only the
// last); otherwise the last line whose deduction number is not greater than the key's
// is where a new line goes after; 0 the head.
int16_t find_deduction_position(const payroll::PostingFiles& files, const DeductionLineKey& key,
                                int32_t& position);

struct DeductionLine {
  DeductionLineKey key;
  double amount1 = 0, amount2 = 0;  // 291, 292
  std::string employee_number;      // 16
};

// What the header's deduction chain already holds of the deduction: the sums of the
// amounts 1 and 2 of its lines. 0 or the status of a failed read (shown).
int16_t posted_deduction_amounts(const payroll::PostingFiles& files, int16_t deduction,
                                 PostedAmounts& posted);

// Adds the amounts to the header's identical line (each sum rounded to the rate
// decimals; `blank_compensation_code` also blanks that line's 49), or links a new line
// in. Then the header's calculation statuses are cleared and amount 1 is taken from its
// net pay. `merged` tells which it was. 0 or the status (shown where it happened);
// on failure the `change`, this line and any before it in it, is taken back.
int16_t post_deduction_line(const payroll::PostingFiles& files, int32_t header, const DeductionLine& line,
                            const EntryDecimals& decimals, bool blank_compensation_code, bool& merged,
                            storage::Change& change);
// The same for a line posted alone.
int16_t post_deduction_line(const payroll::PostingFiles& files, int32_t header, const DeductionLine& line,
                            const EntryDecimals& decimals, bool blank_compensation_code, bool& merged);

struct PayLine {
  int16_t pay_code = 0;              // 280
  int32_t work_date = 0;             // 325
  std::string work_order;            // 281
  std::string job_code;              // 282
  std::string department;            // 48
  std::string compensation_code;     // 49
  int union_number = 0;              // 290
  double time_in = 0, time_out = 0;  // 283, 284: clock times, hours form
  double hours = 0;                  // 285, hours form
  double rate = 0;                   // 286: a rate, a flat amount or a tip amount
  char amount_rule = 'N';            // 287: 'Y' hours x rate, 'T' tips, 'N' a tip amount, else flat
  double units = 0, unit_rate = 0;   // 288, 289
  std::string employee_number;       // 16
  int hours_kind = 0;                // of the pay code (358): which hours total the hours go to
  bool tip_amount = false;           // the rate is a tip amount (entry switch 8; rule 'N')
  bool tip_amount_in_gross = false;  // ... that also counts in gross pay
};

// What a pay line adds to its header: a tip amount goes to the tips, and to gross pay
// only when its pay code says so; any other amount by the line's rule (hours x rate
// rounded to the amount decimals for rule 'Y', else the rate, a flat amount) to gross
// pay; and units x unit rate rounded to the amount decimals (for a tip line its pay,
// tip_line.h).
struct PayLineAmounts {
  double line = 0;   // the line's own amount, its units apart (a tip amount: the tip)
  double gross = 0;  // to 268 and 269
  double tips = 0;   // to 274
};
PayLineAmounts pay_line_amounts(const PayLine& line, const HoursRules& hours, const EntryDecimals& decimals);

// The linked deduction of a posted pay line, with the deduction's computed amounts.
// For a tip line (rule 'T') it carries the line's work order, job code and union, and
// amount 1 is its tipped hours at the tip rate (tip_line.h); otherwise it carries the
// line's department and the employee's union and the computed amounts, and a
// deduction without an amount 1 of its own takes the pay line's own amount (units
// apart), held to the deduction's limit (rounded to the rate decimals).
DeductionLine linked_deduction_line(const PayLine& posted, const DeductionAmounts& amounts,
                                    int employee_union, const HoursRules& hours,
                                    const EntryDecimals& decimals);

// Links the pay line in by (pay code, work date), then adds its amounts to gross, net
// and tips (each sum rounded to the rate decimals) and its hours to the total of its
// kind, clears the calculation statuses and writes the header. `new_line` receives the
// line's record. 0 or the status (shown where it happened); on failure the posting
// `change` is taken back.
int16_t post_pay_line(const payroll::PostingFiles& files, int32_t header, const PayLine& line,
                      const HoursRules& hours, const EntryDecimals& decimals, int32_t& new_line,
                      storage::Change& change);
// Completes the change of a posting: 0, or the status of a journal that could not be
// emptied (the posting is then taken back, and the header's buffer read back).
int16_t complete_posting(const payroll::PostingFiles& files, int32_t header, storage::Change& change);
// The same for a line posted alone.
int16_t post_pay_line(const payroll::PostingFiles& files, int32_t header, const PayLine& line,
                      const HoursRules& hours, const EntryDecimals& decimals, int32_t& new_line);

}  // namespace posting
