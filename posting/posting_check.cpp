// The checks of the posting files (see posting_check.h).
#include "posting/posting_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "payroll/hours_kinds.h"
#include "posting/payroll_control.h"
#include "payroll/payroll_fields.h"
#include "payroll/posting_header.h"
#include "payroll/record_fields.h"
#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"

namespace posting {

using namespace payroll::fields;
namespace {

std::string num(int64_t value) {
  return std::to_string(value);
}

// An employee number as a finding shows it: in quotes, printable bytes as they are and
// any other byte (a quote and a backslash included) as \xNN, so that a number of any
// bytes stays one word of the line.
std::string quoted_number(const std::string& number) {
  std::string out = "\"";
  for (const char c : number) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

// Four decimals let a message show a difference smaller than a cent. A value too long for the
// buffer is cut short, since snprintf writes at most 63 characters and the terminator.
std::string money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// A record of a posting file as the checks need it.
struct Member {
  int32_t owner = 0, next = 0, previous = 0;
  std::string number;  // the employee number (16)
  // Headers.
  int32_t date = 0;
  int32_t heads[2] = {}, tails[2] = {};  // pay lines, deduction lines
  payroll::HeaderTotals totals;
  double tips = 0;  // 274
  // Lines.
  int kind = 0;
  int16_t code = 0;
  double hours = 0, rate = 0, units = 0, unit_rate = 0, amount1 = 0;
  char rule = ' ';
  // Pay codes.
  bool asks_tip_amount = false;  // entry switch 8 (116)
  // Real fields that hold no number (NaN or infinite), by field number.
  std::vector<int16_t> not_numbers;
  // Which chain reached it (0 none).
  int32_t reached_by = 0;
};

struct LoadedFile {
  int16_t handle = -1;
  int16_t number = 0;  // the file's number in the dictionary
  std::string name;
  int32_t capacity = 0;
  // A record number with no entry here was not in use when the file was loaded, so a failed lookup
  // is how a walk recognises a link to a free record or to one outside the file.
  std::map<int32_t, Member> members;  // records in use
};

// Every record in use of a file, taken by `take` from the buffer.
template <class Take>
bool load(int16_t handle, LoadedFile& file, storage::CheckReport& report, Take take) {
  file.handle = handle;
  file.name = storage::record_file_name(handle);
  files::FileHeader header;
  if (storage::header_read(header, handle) != 0) {
    report.unreadable(file.name, "the header cannot be read");
    return false;
  }
  file.capacity = header.capacity;
  const int32_t highest = header.highest < header.capacity ? header.highest : header.capacity;
  for (int32_t record = 1; record <= highest; ++record) {
    if (storage::record_in_use(record, handle) != storage::kRecordInUse) continue;
    if (payroll::read_record(handle, record) != 0) {
      report.unreadable(file.name, "record " + num(record) + " cannot be read");
      return false;
    }
    take(file.members[record]);
  }
  return true;
}

// Headers and lines carry their owner, links and employee number in the same fields.
static_assert(header_field::kEmployee == line_field::kHeader && header_field::kNext == line_field::kNext &&
              header_field::kPrevious == line_field::kPrevious &&
              header_field::kEmployeeNumber == line_field::kEmployeeNumber);
// The real fields of headers and lines that must hold numbers.
constexpr int16_t kHeaderReals[] = {header_field::kRegularHours, header_field::kOvertimeHours,
                                    header_field::kPremiumHours, header_field::kGross,
                                    header_field::kNet,          header_field::kWeeks,
                                    header_field::kWorkDays,     header_field::kTips};
constexpr int16_t kLineReals[] = {line_field::kTimeIn,  line_field::kTimeOut, line_field::kHours,
                                  line_field::kRate,    line_field::kUnits,   line_field::kUnitRate,
                                  line_field::kAmount1, line_field::kAmount2};
template <size_t N>
void take_not_numbers(int16_t handle, Member& m, const int16_t (&fields)[N]) {
  for (int16_t field : fields)
    if (!std::isfinite(payroll::real_field(handle, field))) m.not_numbers.push_back(field);
}

void take_links(int16_t handle, Member& m) {
  m.owner = payroll::whole_field(handle, line_field::kHeader);
  m.next = payroll::whole_field(handle, line_field::kNext);
  m.previous = payroll::whole_field(handle, line_field::kPrevious);
  m.number = payroll::text_field(handle, line_field::kEmployeeNumber);
}

class PostingChecks {
 public:
  // Both arguments are kept as references and must outlive the object. An object is good for one
  // run: the reached_by marks are not reset, so a second run would find the chained records
  // already taken.
  PostingChecks(const PostingCheckFiles& f, storage::CheckReport& report) : f_(f), report_(report) {}
  void run();

 private:
  // A finding, with the employee whose posting it belongs to: the one whose chain it
  // was found in, or for a record in no chain the number it carries itself.
  void problem(const LoadedFile& file, int32_t record, int16_t field, const std::string& employee,
               const std::string& what) {
    report_.problem(file.name,
                    "record " + num(record) + (field != 0 ? " field " + num(field) : "") + ", employee " +
                        quoted_number(employee),
                    what);
  }
  bool load_all();
  // Walks one chain; returns its members in order.
  struct Chain {
    const LoadedFile* owner_file;
    int32_t owner;
    int16_t head_field, tail_field;
    int32_t head, tail;
    LoadedFile* members;
    int expected_kind;  // -1 headers, 0 pay lines, 1 deduction lines
    std::string whose;  // the employee number of the employee the chain hangs from
  };
  std::vector<int32_t> walk(const Chain& chain, const std::string& number);
  // What a walk found, for the relinks once every chain has been walked.
  struct Walked {
    Chain chain;
    std::string number;  // the employee number its members carry
    std::vector<int32_t> order;
    bool whole = false;                  // ended at a member whose next is 0, every member naming the owner
    std::vector<size_t> wrong_previous;  // positions in `order` whose previous disagrees
  };
  void propose_relinks();
  std::vector<Walked> walked_;
  void check_order(const Chain& chain, const std::vector<int32_t>& members);
  void check_totals(int32_t header, const Member& h, const std::string& whose,
                    const std::vector<int32_t>& pay, const std::vector<int32_t>& deductions);

  const PostingCheckFiles& f_;
  storage::CheckReport& report_;
  PayrollControl control_;
  LoadedFile employees_, headers_, lines_;
  // Filled from the pay code file, where the record number is the pay code itself.
  std::map<int16_t, int> kinds_;  // pay code -> hours kind
  // Pay codes whose amount is a tip amount the operator enters (entry switch 8, field
  // 116, "Y"): their lines of amount rule "N" are tips; and those of them whose tips
  // count in gross pay (hours-times-rate switch 146 "Y").
  std::set<int16_t> tip_amount_codes_;
  std::set<int16_t> tip_amounts_in_gross_;
};

bool PostingChecks::load_all() {
  if (read_payroll_control(f_.employees, PostingProgram::interactive, control_) != 0) {
    report_.unreadable(storage::record_file_name(f_.employees), "the payroll control record cannot be read");
    return false;
  }
  const bool loaded = load(f_.employees, employees_, report_,
                           [&](Member& m) {
                             m.number = payroll::text_field(f_.employees, employee_field::kNumber);
                             m.heads[0] = payroll::whole_field(f_.employees, employee_field::kFirstHeader);
                             m.tails[0] = payroll::whole_field(f_.employees, employee_field::kLastHeader);
                           }) &&
                      load(f_.headers, headers_, report_,
                           [&](Member& m) {
                             const int16_t h = f_.headers;
                             take_links(h, m);
                             m.date = payroll::whole_field(h, header_field::kPostingDate);
                             m.heads[0] = payroll::whole_field(h, header_field::kFirstPayLine);
                             m.tails[0] = payroll::whole_field(h, header_field::kLastPayLine);
                             m.heads[1] = payroll::whole_field(h, header_field::kFirstDeductionLine);
                             m.tails[1] = payroll::whole_field(h, header_field::kLastDeductionLine);
                             m.totals = payroll::header_totals(h);
                             m.tips = payroll::real_field(h, header_field::kTips);
                             take_not_numbers(h, m, kHeaderReals);
                           }) &&
                      load(f_.lines, lines_, report_, [&](Member& m) {
                        const int16_t l = f_.lines;
                        take_links(l, m);
                        m.kind = payroll::whole_field(l, line_field::kKind);
                        m.code = static_cast<int16_t>(payroll::whole_field(l, line_field::kCode));
                        m.date = payroll::whole_field(l, line_field::kWorkDate);
                        m.hours = payroll::real_field(l, line_field::kHours);
                        m.rate = payroll::real_field(l, line_field::kRate);
                        m.rule = payroll::char_field(l, line_field::kAmountRule);
                        m.units = payroll::real_field(l, line_field::kUnits);
                        m.unit_rate = payroll::real_field(l, line_field::kUnitRate);
                        m.amount1 = payroll::real_field(l, line_field::kAmount1);
                        take_not_numbers(l, m, kLineReals);
                      });
  if (!loaded) return false;
  employees_.number = file_number::kEmployees;
  headers_.number = file_number::kHeaders;
  lines_.number = file_number::kLines;
  LoadedFile codes;
  if (!load(f_.pay_codes, codes, report_, [&](Member& m) {
        m.kind = payroll::whole_field(f_.pay_codes, pay_code_field::kHoursKind);
        m.rule = payroll::char_field(f_.pay_codes, pay_code_field::kHoursTimesRate);
        m.asks_tip_amount = std::toupper(static_cast<unsigned char>(
                                payroll::char_field(f_.pay_codes, pay_code_field::kFlatRateSwitch))) == 'Y';
      }))
    return false;
  for (const auto& [record, code] : codes.members) {
    kinds_[static_cast<int16_t>(record)] = code.kind;
    if (code.asks_tip_amount) tip_amount_codes_.insert(static_cast<int16_t>(record));
    if (code.rule == 'Y' || code.rule == 'y') tip_amounts_in_gross_.insert(static_cast<int16_t>(record));
  }
  return true;
}

std::vector<int32_t> PostingChecks::walk(const Chain& c, const std::string& number) {
  std::vector<int32_t> order;
  LoadedFile& file = *c.members;
  const int16_t next_field = header_field::kNext, previous_field = header_field::kPrevious;
  Walked record_of_walk{c, number, {}, false, {}};
  if ((c.head == 0) != (c.tail == 0)) {
    problem(*c.owner_file, c.owner, c.head == 0 ? c.head_field : c.tail_field, c.whose,
            "head " + num(c.head) + " and tail " + num(c.tail) + ": one of them is empty");
  }
  int32_t previous = 0;
  bool owners_right = true;
  int16_t link_field = c.head_field;
  int32_t link_owner = c.owner;
  const LoadedFile* link_file = c.owner_file;
  for (int32_t record = c.head; record != 0;) {
    auto found = file.members.find(record);
    if (found == file.members.end()) {
      problem(*link_file, link_owner, link_field, c.whose,
              "links to record " + num(record) + " of " + file.name + ", which is not in use");
      walked_.push_back(record_of_walk);
      return order;
    }
    Member& m = found->second;
    if (m.reached_by != 0) {
      problem(*link_file, link_owner, link_field, c.whose,
              "links to record " + num(record) + ", which is already in a chain (of record " +
                  num(m.reached_by) + ")");
      walked_.push_back(record_of_walk);
      return order;
    }
    m.reached_by = c.owner;
    order.push_back(record);
    if (m.owner != c.owner) owners_right = false;
    if (m.previous != previous) {
      record_of_walk.wrong_previous.push_back(order.size() - 1);
      problem(file, record, previous_field, c.whose,
              "previous is " + num(m.previous) + ", the chain comes from " + num(previous));
    }
    if (m.owner != c.owner)
      problem(file, record, line_field::kHeader, c.whose,
              "names record " + num(m.owner) + " as its owner, the chain is record " + num(c.owner) + "'s");
    if (m.number != number)
      problem(file, record, line_field::kEmployeeNumber, c.whose,
              "employee number \"" + m.number + "\", its owner has \"" + number + "\"");
    if (c.expected_kind >= 0 && m.kind != c.expected_kind)
      problem(file, record, line_field::kKind, c.whose,
              "line kind " + num(m.kind) + " in the " + (c.expected_kind == 0 ? "pay" : "deduction") +
                  " line chain");
    previous = record;
    link_field = next_field;
    link_owner = record;
    link_file = &file;
    record = m.next;
  }
  if (previous != c.tail)
    problem(*c.owner_file, c.owner, c.tail_field, c.whose,
            "tail is " + num(c.tail) + ", the chain ends at " + num(previous));
  check_order(c, order);
  record_of_walk.order = order;
  record_of_walk.whole = !order.empty() && owners_right;
  walked_.push_back(std::move(record_of_walk));
  return order;
}

// The key a chain is ordered by: headers by posting date; pay lines by pay code and
// work date, deduction lines by deduction number, compared as the programs store them.
std::string order_key(int expected_kind, const Member& m) {
  uint8_t bytes[6] = {};
  if (expected_kind < 0) {
    runtime::put_be32(bytes, m.date);
    return std::string(reinterpret_cast<char*>(bytes), 4);
  }
  runtime::put_be16(bytes, m.code);
  runtime::put_be32(bytes + 2, expected_kind == 0 ? m.date : 0);
  return std::string(reinterpret_cast<char*>(bytes), expected_kind == 0 ? 6 : 2);
}

void PostingChecks::check_order(const Chain& c, const std::vector<int32_t>& members) {
  const auto key = [&](const Member& m) { return order_key(c.expected_kind, m); };
  for (size_t i = 1; i < members.size(); ++i) {
    const Member& before = c.members->members.at(members[i - 1]);
    const Member& m = c.members->members.at(members[i]);
    if (key(m) < key(before)) {
      const char* order = c.expected_kind < 0    ? "ascending posting date"
                          : c.expected_kind == 0 ? "ascending pay code and work date"
                                                 : "ascending deduction number";
      problem(*c.members, members[i], c.expected_kind < 0 ? header_field::kPostingDate : line_field::kCode,
              c.whose, std::string("stands after record ") + num(members[i - 1]) + " against the " + order);
    }
  }
}

void PostingChecks::check_totals(int32_t header, const Member& h, const std::string& whose,
                                 const std::vector<int32_t>& pay, const std::vector<int32_t>& deductions) {
  const HoursRules& hours = control_.hours;
  double gross = 0, deducted = 0, tips = 0;
  double kind_hours[3] = {};
  for (int32_t record : pay) {
    const Member& l = lines_.members.at(record);
    double base = l.rule == 'Y' ? l.rate * hours_to_decimal(hours, l.hours) : l.rate;
    if (l.rule == 'N' && tip_amount_codes_.count(l.code) != 0) {
      // A tip amount goes to the tips, and to gross pay when its pay code says so.
      tips = round_to(tips + l.rate, 4);
      if (tip_amounts_in_gross_.count(l.code) == 0) base = 0;
    }
    gross = round_to(gross + round_to(round_to(l.units * l.unit_rate, 2) + base, 2), 2);
    const auto kind = kinds_.find(l.code);
    const int16_t field = kind == kinds_.end() ? 0 : payroll::hours_total_field(kind->second);
    if (field != 0) kind_hours[field - header_field::kRegularHours] += hours_to_decimal(hours, l.hours);
  }
  for (int32_t record : deductions) deducted = round_to(deducted + lines_.members.at(record).amount1, 2);
  // Each line's rounding in the programs may differ from the audits' by half a unit
  // of the coarser decimals.
  const int decimals = std::min<int>({control_.amount_decimals, control_.rate_decimals, 2});
  const double allowed =
      (static_cast<double>(pay.size() + deductions.size()) + 1) * 0.5 * std::pow(10.0, -decimals) + 1e-9;
  if (std::fabs(h.totals.gross - gross) > allowed)
    problem(headers_, header, header_field::kGross, whose,
            "gross pay " + money(h.totals.gross) + ", its pay lines come to " + money(gross));
  if (std::fabs(h.totals.net - (h.totals.gross - deducted)) > allowed)
    problem(headers_, header, header_field::kNet, whose,
            "net pay " + money(h.totals.net) + ", gross pay less its deduction lines is " +
                money(h.totals.gross - deducted));
  if (std::fabs(h.tips - tips) > allowed)
    problem(headers_, header, header_field::kTips, whose,
            "tips " + money(h.tips) + ", its tip amounts come to " + money(tips));
  // What the lines give, for a repair: gross, net from it, tips and each hour total.
  const auto propose = [&](int16_t field, double value, const std::string& what) {
    storage::ProposedRepair repair;
    repair.kind = storage::ProposedRepair::Kind::set_real;
    repair.file_number = file_number::kHeaders;
    repair.record = header;
    repair.field = field;
    repair.value = value;
    repair.what = headers_.name + " record " + num(header) + ": " + what;
    report_.propose(repair);
  };
  if (std::fabs(h.totals.gross - gross) > allowed)
    propose(header_field::kGross, gross, "gross pay set to " + money(gross) + " from its pay lines");
  if (std::fabs(h.totals.net - (gross - deducted)) > allowed)
    propose(header_field::kNet, gross - deducted,
            "net pay set to " + money(gross - deducted) + " from its lines");
  if (std::fabs(h.tips - tips) > allowed)
    propose(header_field::kTips, tips, "tips set to " + money(tips) + " from its tip amounts");
  const double stored[3] = {h.totals.regular_hours, h.totals.overtime_hours, h.totals.premium_hours};
  const char* names[3] = {"regular hours (kinds 0 and 5)", "overtime hours (kinds 1 and 6)",
                          "premium hours (kinds 2 and 7)"};
  const double hours_allowed = (static_cast<double>(pay.size()) + 1) * 0.0001 + 1e-9;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(hours_to_decimal(hours, stored[k]) - kind_hours[k]) > hours_allowed) {
      propose(static_cast<int16_t>(header_field::kRegularHours + k), decimal_to_hours(hours, kind_hours[k]),
              std::string(names[k]) + " set to " + money(decimal_to_hours(hours, kind_hours[k])) +
                  " from its pay lines");
    }
    if (std::fabs(hours_to_decimal(hours, stored[k]) - kind_hours[k]) > hours_allowed)
      problem(headers_, header, static_cast<int16_t>(header_field::kRegularHours + k), whose,
              std::string(names[k]) + " " + money(stored[k]) + ", its pay lines come to " +
                  money(decimal_to_hours(hours, kind_hours[k])));
  }
}

// The relinks a repair makes where the links leave no doubt. Each needs a walk that is
// whole: from the head along next, every member in use, in no other chain and naming
// the owner, to a member whose next is 0. The next links of such a walk are taken as
// the chain; what disagrees with them, or what a station stopped between the writes
// of an insertion left behind, is put right:
//   - a record in no chain, the only one naming the owner whose previous is the walk's
//     last member, with next 0, of the chain's kind and employee number and a key not
//     below that member's, while the tail names that member or it: the insertion of a
//     new last member stopped before the predecessor's next (and the tail) followed;
//     the predecessor's next and the tail are pointed at it;
//   - a tail that names another record than the walk's last, when no record in no chain
//     names the owner and the walk's last member as its previous and the tail's record
//     is not one in no chain (that could be the true end): the tail is set to the last
//     member;
//   - a member's previous that is not the member before it in the walk: set to it.
// Anything else (a broken or looped walk, two records that could follow, a record in
// no chain that fits nowhere) is left to the repairs that take orphans out.
void PostingChecks::propose_relinks() {
  // The records in no chain, by the owner they name and their previous.
  std::map<std::pair<const LoadedFile*, std::pair<int32_t, int32_t>>, std::vector<int32_t>> unreached;
  std::set<std::pair<const LoadedFile*, int32_t>> unreached_records;
  for (const LoadedFile* file : {&headers_, &lines_})
    for (const auto& [record, m] : file->members)
      if (m.reached_by == 0) {
        unreached[{file, {m.owner, m.previous}}].push_back(record);
        unreached_records.insert({file, record});
      }
  const auto relink = [this](int16_t file_number, int32_t record, std::vector<storage::LinkWrite> writes,
                             const std::string& what) {
    storage::ProposedRepair repair;
    repair.kind = storage::ProposedRepair::Kind::relink;
    repair.file_number = file_number;
    repair.record = record;
    repair.links = std::move(writes);
    repair.what = what;
    report_.propose(repair);
  };
  for (const Walked& w : walked_) {
    if (!w.whole) continue;
    const Chain& c = w.chain;
    const LoadedFile& file = *c.members;
    const int32_t last = w.order.back();
    const std::string owner_name = c.owner_file->name + " record " + num(c.owner);
    const auto claim = unreached.find({&file, {c.owner, last}});
    const size_t claimants = claim == unreached.end() ? 0 : claim->second.size();
    if (claimants == 1) {
      const int32_t record = claim->second.front();
      const Member& m = file.members.at(record);
      const bool fits = m.next == 0 && (c.expected_kind < 0 || m.kind == c.expected_kind) &&
                        m.number == w.number &&
                        !(order_key(c.expected_kind, m) < order_key(c.expected_kind, file.members.at(last)));
      if (fits && (c.tail == last || c.tail == record)) {
        std::vector<storage::LinkWrite> writes{{file.number, last, header_field::kNext, record}};
        if (c.tail != record) writes.push_back({c.owner_file->number, c.owner, c.tail_field, record});
        relink(file.number, record, std::move(writes),
               file.name + " record " + num(record) + ": linked after record " + num(last) +
                   ", its previous, at the end of " + owner_name + "'s chain");
      }
    } else if (claimants == 0 && c.tail != last && unreached_records.count({&file, c.tail}) == 0) {
      relink(c.owner_file->number, c.owner, {{c.owner_file->number, c.owner, c.tail_field, last}},
             owner_name + ": tail (field " + num(c.tail_field) + ") set to " + num(last) +
                 ", where its chain ends (was " + num(c.tail) + ")");
    }
    for (const size_t at : w.wrong_previous) {
      const int32_t record = w.order[at];
      const int32_t before = at == 0 ? 0 : w.order[at - 1];
      relink(file.number, record, {{file.number, record, header_field::kPrevious, before}},
             file.name + " record " + num(record) + ": previous set to " + num(before) +
                 ", the record before it in " + owner_name + "'s chain (was " +
                 num(file.members.at(record).previous) + ")");
    }
  }
}

void PostingChecks::run() {
  if (!load_all()) return;
  for (const auto& [employee, e] : employees_.members) {
    const std::vector<int32_t> headers =
        walk({&employees_, employee, employee_field::kFirstHeader, employee_field::kLastHeader, e.heads[0],
              e.tails[0], &headers_, -1, e.number},
             e.number);
    for (int32_t header : headers) {
      const Member& h = headers_.members.at(header);
      const std::vector<int32_t> pay =
          walk({&headers_, header, header_field::kFirstPayLine, header_field::kLastPayLine, h.heads[0],
                h.tails[0], &lines_, payroll::kPayLineKind, e.number},
               h.number);
      const std::vector<int32_t> deductions =
          walk({&headers_, header, header_field::kFirstDeductionLine, header_field::kLastDeductionLine,
                h.heads[1], h.tails[1], &lines_, payroll::kDeductionLineKind, e.number},
               h.number);
      check_totals(header, h, e.number, pay, deductions);
    }
  }
  propose_relinks();
  // An orphan is taken out by a repair: no chain reaches it, so nothing counts it. A
  // header's lines are orphans with it.
  const auto take_out = [this](const LoadedFile& file, int16_t number, int32_t record) {
    storage::ProposedRepair repair;
    repair.file_number = number;
    repair.record = record;
    repair.what = file.name + " record " + num(record) + ": an orphan, taken out";
    report_.propose(repair);
  };
  for (const auto& [record, h] : headers_.members)
    if (h.reached_by == 0) {
      problem(
          headers_, record, header_field::kEmployee, h.number,
          "an orphan: in use, in no employee's header chain (names employee record " + num(h.owner) + ")");
      take_out(headers_, file_number::kHeaders, record);
    }
  for (const auto& [record, l] : lines_.members)
    if (l.reached_by == 0) {
      problem(lines_, record, line_field::kHeader, l.number,
              "an orphan: in use, in no header's line chain (names header record " + num(l.owner) + ")");
      take_out(lines_, file_number::kLines, record);
    }
  for (LoadedFile* file : {&headers_, &lines_})
    for (const auto& [record, m] : file->members)
      for (int16_t field : m.not_numbers)
        problem(*file, record, field, m.number, "holds no number (NaN or infinite)");
}

}  // namespace

// Expects the four files to be open and leaves them open. Their data record buffers are
// overwritten by the loading.
void check_posting_files(const PostingCheckFiles& files, storage::CheckReport& report) {
  PostingChecks(files, report).run();
}

int check_posting(const char* module, const char* company, storage::CheckReport& report) {
  // A module without posting files has nothing to check here.
  const std::vector<uint8_t> known = storage::dictionary_file_numbers(module, company);
  for (int16_t wanted :
       {file_number::kEmployees, file_number::kPayCodes, file_number::kHeaders, file_number::kLines})
    if (std::find(known.begin(), known.end(), wanted) == known.end()) return report.exit_status();
  PostingCheckFiles f;
  // Negative numbers: a file that cannot be opened is reported here, not left for.
  storage::FileListEntry list[] = {{-file_number::kEmployees, 1, 0, &f.employees},
                                   {-file_number::kPayCodes, 1, 0, &f.pay_codes},
                                   {-file_number::kHeaders, 1, 0, &f.headers},
                                   {-file_number::kLines, 1, 0, &f.lines},
                                   {0, 0, 0, nullptr}};
  if (storage::open_files(module, company, list) != 0) {
    report.unreadable(module + std::string(company) + "13.DAT", "the posting files cannot be opened");
    return report.exit_status();
  }
  check_posting_files(f, report);
  storage::close_files(list);
  return report.exit_status();
}

}  // namespace posting
