// The demo company (see demo_company.h).
//
// Employee k (from 0) has pay type 1 + k mod 4 and pays 52, 26, 24 or 12 times a year
// by (k / 4) mod 4, so that every pay type meets every period kind; it works in
// department k mod (departments). Its figures (rates, salary) come from a generator
// seeded by the command line, so a seed always gives the same company.
#include "kit/demo_company.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "kit/company_records_writer.h"

namespace kit {
namespace {

// The tables of the demo source are read into plain rows, from Department down to HandEmployee,
// and gathered in DemoTables. read_tables fills and checks them, and DemoMaker turns them into
// numbered records, each handed to a DemoSink as it is made. Records that point to others are made
// after them, so the maker's steps run in a fixed order. The same tables, employee count and seed
// give the same records in every fresh maker; make_demo relies on this to run one maker for
// counting and another for each file, while make_demo_company keeps all records in memory.
struct Department {
  std::string code, description, wc;
  // 0 stands for no union; employee() then leaves out the dues entry.
  int union_number;
  bool tips;
};
struct WcCode {
  std::string code, description;
  double rate;
};
struct Union {
  int number;
  std::string code;
  int union_class;
  std::string description;
};
struct PayCode {
  int number, kind;
  // A hours_times_rate of "Y" makes a slot pay rate times hours; with any other value the rate
  // itself is the amount for the period. A cls of one blank means no class, and make() then leaves
  // field 113 to the entry switches.
  std::string text, cls, hours_times_rate, base_rate;
  std::vector<int> prompts;
  int linked = 0;
  double rate = 0, units = 0, unit_rate = 0;
};
struct Deduction {
  int number;
  std::string text;
  int code1, code2;
  double amount1, amount2;
};
// An employee whose figures the demo source gives, one rule of the posting programs each.
struct HandSlot {
  // slot counts from 1 to 5 and code is a pay code number, also from 1; hand_employee() subtracts
  // 1 from slot to index its field tables.
  int slot, code;
  double rate, hours;
};
struct HandEntry {
  int deduction;
  std::string code;
  double amount1, amount2, limit1, limit2, to_date1, to_date2;
};
// Unlike a generated employee, everything here is taken from the source as given: hand_employee()
// computes no pay, fills in no amounts from the deduction table and adds nothing to the department
// totals.
struct HandEmployee {
  std::string number, name, status, department;
  int pay_type, periods, first_work_day;
  double units, unit_rate;
  std::vector<HandSlot> slots;
  std::vector<HandEntry> entries;
};

// pay_codes and deductions are dense: number n sits at index n - 1, which read_tables enforces and
// employee() uses for its lookups without a further check.
struct DemoTables {
  std::vector<Department> departments;
  std::vector<WcCode> wc_codes;
  std::vector<Union> unions;
  std::vector<PayCode> pay_codes;
  std::vector<Deduction> deductions;
  std::vector<HandEmployee> hand_employees;
  std::vector<std::string> first_names, last_names;
};

std::vector<std::string> texts(Reader& reader, const toml::table& root, std::string_view key) {
  std::vector<std::string> out;
  const toml::node* node = root.get(key);
  const toml::array* list = node ? node->as_array() : nullptr;
  // An empty list fails just like a missing one, because employee() takes a remainder by the size
  // of both name lists.
  if (!list || list->empty()) {
    reader.fail(node ? *node : static_cast<const toml::node&>(root),
                "\"" + std::string(key) + "\" lists texts");
    return out;
  }
  for (const toml::node& n : *list) {
    if (!n.is_string())
      reader.fail(n, "\"" + std::string(key) + "\" lists texts");
    else
      out.push_back(**n.as_string());
  }
  return out;
}

// A bad value does not stop the reading: a fallback takes its place and the loops go on, so the
// tables may hold filler after an error. Only the returned reader.ok() tells whether they can be
// used. Departments, pay codes and deductions have to be read before the employees, whose
// references are checked against them.
bool read_tables(Reader& reader, DemoTables& t) {
  const toml::table& root = reader.source().root();
  for (const toml::table* d : reader.tables(root, "departments")) {
    reader.allow_keys(*d, {"code", "description", "wc", "union", "tips"});
    // The rows are filled by position, so the order of the values must follow the member order of
    // the struct; swapping two texts would compile without complaint.
    t.departments.push_back({reader.text(*d, "code", 8).value_or(""),
                             reader.text_or(*d, "description", 20, ""), reader.text(*d, "wc", 6).value_or(""),
                             static_cast<int>(reader.integer_or(*d, "union", 0, 255, 0)),
                             reader.flag_or(*d, "tips", false)});
  }
  for (const toml::table* w : reader.tables(root, "wc_codes")) {
    reader.allow_keys(*w, {"code", "description", "rate"});
    t.wc_codes.push_back({reader.text(*w, "code", 6).value_or(""), reader.text_or(*w, "description", 20, ""),
                          reader.real_or(*w, "rate", 0)});
  }
  for (const toml::table* u : reader.tables(root, "unions")) {
    reader.allow_keys(*u, {"number", "code", "class", "description"});
    t.unions.push_back({static_cast<int>(reader.integer(*u, "number", 1, 255).value_or(1)),
                        reader.text(*u, "code", 1).value_or(" "),
                        static_cast<int>(reader.integer_or(*u, "class", 0, 255, 1)),
                        reader.text_or(*u, "description", 20, "")});
  }
  for (const toml::table* p : reader.tables(root, "pay_codes")) {
    reader.allow_keys(*p, {"number", "text", "kind", "class", "hours_times_rate", "base_rate", "prompts",
                           "linked_deduction", "rate", "units", "unit_rate"});
    PayCode code{static_cast<int>(reader.integer(*p, "number", 1, 32767).value_or(0)),
                 static_cast<int>(reader.integer_or(*p, "kind", 0, 9, 0)),
                 reader.text_or(*p, "text", 20, ""),
                 reader.text_or(*p, "class", 1, " "),
                 reader.text_or(*p, "hours_times_rate", 1, "N"),
                 reader.text_or(*p, "base_rate", 1, " "),
                 {}};
    if (const toml::node* prompts = p->get("prompts"))
      for (const toml::node& n : *(prompts->as_array() ? prompts->as_array() : &kNoArray)) {
        std::optional<int64_t> switch_number = n.value<int64_t>();
        // The range matches the ten entries of kSwitchFields in make(), which indexes them with
        // the switch number less 1.
        if (!switch_number || *switch_number < 1 || *switch_number > 10)
          reader.fail(n, "an entry switch is 1 to 10");
        else
          code.prompts.push_back(static_cast<int>(*switch_number));
      }
    code.linked = static_cast<int>(reader.integer_or(*p, "linked_deduction", 0, 32767, 0));
    code.rate = reader.real_or(*p, "rate", 0);
    code.units = reader.real_or(*p, "units", 0);
    code.unit_rate = reader.real_or(*p, "unit_rate", 0);
    // The size before the push is the count so far, so with four codes read only number 5 is
    // accepted. A gap, a duplicate or a different order fails, since the record number in the file
    // is the pay code number.
    if (code.number != static_cast<int>(t.pay_codes.size()) + 1)
      reader.fail(*p, "pay codes are the records 1, 2, 3 ... of their file: number " +
                          std::to_string(t.pay_codes.size() + 1) + " comes next");
    t.pay_codes.push_back(code);
  }
  for (const toml::table* d : reader.tables(root, "deductions")) {
    reader.allow_keys(*d, {"number", "text", "code1", "amount1", "code2", "amount2"});
    // code1 and code2 come before both amounts here, as in the struct, although the source keys
    // pair each code with its amount.
    Deduction deduction{static_cast<int>(reader.integer(*d, "number", 1, 32767).value_or(0)),
                        reader.text_or(*d, "text", 20, ""),
                        static_cast<int>(reader.integer_or(*d, "code1", -32768, 32767, 0)),
                        static_cast<int>(reader.integer_or(*d, "code2", -32768, 32767, 0)),
                        reader.real_or(*d, "amount1", 0),
                        reader.real_or(*d, "amount2", 0)};
    if (deduction.number != static_cast<int>(t.deductions.size()) + 1)
      reader.fail(*d, "deductions are the records 1, 2, 3 ... of their file: number " +
                          std::to_string(t.deductions.size() + 1) + " comes next");
    t.deductions.push_back(deduction);
  }
  for (const toml::table* e : reader.tables(root, "employee")) {
    reader.allow_keys(*e, {"number", "name", "pay_type", "periods", "department", "status", "first_work_day",
                           "units", "unit_rate", "slots", "deductions"});
    HandEmployee h{reader.text(*e, "number", 6).value_or(""),
                   reader.text_or(*e, "name", 29, ""),
                   reader.text_or(*e, "status", 1, " "),
                   reader.text(*e, "department", 8).value_or(""),
                   static_cast<int>(reader.integer(*e, "pay_type", 1, 4).value_or(1)),
                   static_cast<int>(reader.integer(*e, "periods", 0, 366).value_or(0)),
                   static_cast<int>(reader.integer_or(*e, "first_work_day", 0, 6, 1)),
                   reader.real_or(*e, "units", 0),
                   reader.real_or(*e, "unit_rate", 0),
                   {},
                   {}};
    for (const toml::table* slot : reader.tables(*e, "slots")) {
      reader.allow_keys(*slot, {"slot", "code", "rate", "hours"});
      h.slots.push_back({static_cast<int>(reader.integer(*slot, "slot", 1, 5).value_or(1)),
                         static_cast<int>(reader.integer(*slot, "code", 1, 32767).value_or(1)),
                         reader.real_or(*slot, "rate", 0), reader.real_or(*slot, "hours", 0)});
    }
    for (const toml::table* d : reader.tables(*e, "deductions")) {
      reader.allow_keys(
          *d, {"deduction", "code", "amount1", "amount2", "limit1", "limit2", "to_date1", "to_date2"});
      h.entries.push_back({static_cast<int>(reader.integer(*d, "deduction", 1, 32767).value_or(1)),
                           reader.text_or(*d, "code", 8, ""), reader.real_or(*d, "amount1", 0),
                           reader.real_or(*d, "amount2", 0), reader.real_or(*d, "limit1", 0),
                           reader.real_or(*d, "limit2", 0), reader.real_or(*d, "to_date1", 0),
                           reader.real_or(*d, "to_date2", 0)});
    }
    // hand_employee() looks the department up in a loop with no end condition, so an unknown code
    // has to be refused here.
    bool known = false;
    for (const Department& department : t.departments) known = known || department.code == h.department;
    if (!known) reader.fail(*e, "employee " + h.number + ": no department " + h.department);
    // The lower bound of 1 was given to the reader above, so comparing with the table size is
    // enough to show that the code exists.
    for (const HandSlot& slot : h.slots)
      if (slot.code > static_cast<int>(t.pay_codes.size()))
        reader.fail(*e, "employee " + h.number + ": no pay code " + std::to_string(slot.code));
    for (const HandEntry& entry : h.entries)
      if (entry.deduction > static_cast<int>(t.deductions.size()))
        reader.fail(*e, "employee " + h.number + ": no deduction " + std::to_string(entry.deduction));
    t.hand_employees.push_back(h);
  }
  t.first_names = texts(reader, root, "first_names");
  t.last_names = texts(reader, root, "last_names");
  // What the employees are made of must be there.
  if (reader.ok() && (t.departments.empty() || t.pay_codes.size() < 8 || t.deductions.size() < 8))
    reader.fail(root, "the demo needs departments, pay codes 1 to 8 and deductions 1 to 8");
  return reader.ok();
}

// Rounds to cents, halves away from zero as std::round does. The binary value decides: 1.005 * 100
// comes out just under 100.5, so 1.005 gives 1.00.
double round2(double v) {
  return std::round(v * 100.0) / 100.0;
}

// Six digits with leading zeros: 1001 gives "001001". The remainder keeps the width at six, so
// 1000000 wraps to "000000".
std::string padded_number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", n % 1000000);
  return text;
}

// Holds what a deduction entry record needs except its link, which add_entries() supplies.
// employee() doesn't use this type but builds its chain itself, because it also sums the amounts
// by department.
struct EntryFields {
  int deduction;
  std::string department, code;
  int union_number;
  double to_date1, to_date2, amount1, amount2, limit1, limit2;
};

// The pay of one standing slot in one period: pay code, rate, hours per period.
struct Slot {
  // Code 0 marks an empty slot: it is skipped in the gross and the totals, and its zeros are still
  // written to the employee record.
  int code = 0;
  double rate = 0, hours = 0;
};

class DemoMaker {
 public:
  // The tables are held by reference and must outlive the maker. The generator is seeded here and
  // not in make(), so a second make() on the same object would go on with later draws and give
  // other figures.
  DemoMaker(const DemoTables& tables, int employees, uint32_t seed)
      : t_(tables), employees_(employees), random_(seed) {}
  // Makes every record, in the order a fresh file numbers them, and hands each to the
  // sink as it is made (a record of a file the sink does not want is counted only).
  void make(const DemoSink& sink);
  // The records made of each file by the last make.
  const std::map<uint8_t, int32_t>& counts() const { return count_; }

 private:
  // Gives 0 to range - 1; range must not be 0. The C++ standard fixes the sequence of mt19937, and
  // a plain remainder gives the same result with every library, which the standard distributions
  // don't promise.
  uint32_t draw(uint32_t range) { return static_cast<uint32_t>(random_() % range); }
  // The next record of `file`: its number in the file; `fields` makes it when wanted.
  template <typename Fields>
  int32_t add(uint8_t file, Fields&& fields) {
    // Counting comes before the sink is asked, so numbers, and the links made from them, are the
    // same whichever files are wanted. For the same reason a fields callback must neither draw
    // random numbers nor change totals_: it runs only for wanted files, and a side effect in it
    // would make the passes of make_demo differ.
    const int32_t number = ++count_[file];
    if (sink_->wants(file)) sink_->add(file, fields());
    return number;
  }
  int32_t add_entries(std::vector<EntryFields> entries);
  void employee(int k);
  void hand_employee(const HandEmployee& h);
  void department_totals();

  const DemoTables& t_;
  int employees_;
  std::mt19937 random_;
  // Per department: period hours and amount of each pay code, period amounts of each
  // deduction; per employee count of periods elapsed.
  struct Totals {
    // Keyed by pay code or deduction number. The map's order lets department_totals() walk the
    // keys from the highest down and so build ascending chains.
    std::map<int, std::pair<double, double>> pay;
    std::map<int, std::pair<double, double>> deductions;
  };
  std::vector<Totals> totals_;
  // Set only while make() runs; add() must not be called outside it.
  const DemoSink* sink_ = nullptr;
  std::map<uint8_t, int32_t> count_;
};

// Makes the deduction entries of employee k, adds its figures to the department's totals and then
// makes its record, which needs the head of the entry chain. The draws and the sums stand outside
// the add() callbacks, so they happen in every pass.
void DemoMaker::employee(int k) {
  static const int kPeriods[4] = {52, 26, 24, 12};
  static const int kFirstDay[5] = {1, 1, 1, 0, 2};  // Monday, ... Sunday, Tuesday
  const int pay_type = 1 + k % 4;
  // k = 0 to 3 are paid 52 times a year, 4 to 7 26 times, 8 to 11 24 times and 12 to 15 12 times;
  // then it starts again. k = 9 is thus pay type 2 with 24 periods.
  const int periods = kPeriods[(k / 4) % 4];
  const int d = k % static_cast<int>(t_.departments.size());
  const Department& department = t_.departments[static_cast<size_t>(d)];
  // Weeks in one pay period: 1, 2, 2.1667 or 4.3333. At 40 hours a week that gives 40, 80, 86.67
  // or 173.33 hours.
  const double weeks = 52.0 / periods;
  const double hours = round2(40.0 * weeks);
  // From 12.00 to 27.99. It is drawn for every employee though only pay type 1 uses it; drawing it
  // in that case alone would shift every later figure of a seed.
  const double rate = (1200 + draw(1600)) / 100.0;
  // k = 11, 23, 35 and so on. Since 12 is a multiple of 4, these are all of pay type 4. Their
  // records are made as usual, but they stay out of the department totals.
  const bool inactive = k % 12 == 11;
  const int union_number = department.union_number;

  Slot slots[5];
  double units = 0, unit_rate = 0;
  switch (pay_type) {
    case 1:
      slots[0] = {1, rate, hours};
      slots[1] = {2, round2(rate * 1.5), 0};
      break;
    case 2: {
      // From 32000 to 71999 a year. 2080 is 52 weeks of 40 hours, so 41600 paid 26 times a year
      // gives 1600.00 a period and an overtime rate of 41600 / 2080 * 1.5 = 30.00.
      double annual = 32000 + draw(40000);
      slots[0] = {5, round2(annual / periods), 0};
      slots[1] = {2, round2(annual / 2080 * 1.5), 0};
      break;
    }
    case 3: {
      // A salary for the hours of the period, and overtime paid as a premium on it.
      double annual = 32000 + draw(40000);
      slots[0] = {5, round2(annual / periods), 0};
      // Five overtime hours a week, so 10 for a period of two weeks. Pay type 2 has the same rate
      // in this slot but 0 hours.
      slots[1] = {2, round2(annual / 2080 * 1.5), round2(5.0 * weeks)};
      break;
    }
    default:
      slots[0] = {6, 100.0, hours};
      // 300 to 499 units a week scaled to the period, at 0.80 to 0.99 each. The two draws are
      // separate statements, which fixes their order.
      units = std::round((300 + draw(200)) * weeks);
      unit_rate = (80 + draw(20)) / 100.0;
      break;
  }
  // The same k get the UNIFORM deduction below.
  if (k % 6 == 5) slots[2] = {8, 25.0, 0};
  if (department.tips) slots[3] = {4, 0, 0};  // pay code 4: the tips
  // Slot amounts plus unit pay, which is 0 except for pay type 4. It is the base of the three tax
  // entries below: with pay code 1 marked "Y", 40 hours at 20.00 give 800.00, and so 96.00, 32.00
  // and 49.60.
  double gross = 0;
  for (const Slot& s : slots)
    if (s.code)
      gross +=
          t_.pay_codes[static_cast<size_t>(s.code - 1)].hours_times_rate == "Y" ? s.rate * s.hours : s.rate;
  gross = round2(gross + units * unit_rate);

  // Deduction entries in ascending deduction number: added from the highest down, each
  // naming the one added before it as its next, so the last added is the chain's head.
  struct Entry {
    int deduction;
    std::string code;
    double a1, a2, limit1, to_date1;
  };
  std::vector<Entry> entries = {{1, "FWH", round2(gross * 0.12), 0, 0, 0},
                                {2, "SWH", round2(gross * 0.04), 0, 0, 0},
                                {3, "FICA", round2(gross * 0.062), round2(gross * 0.062), 0, 0}};
  // Amounts of 0 and 0 mean that the deduction table's amounts apply. The entries have to be
  // pushed in ascending number, as this list isn't sorted afterwards.
  if (k % 3 == 0) entries.push_back({4, "MEDICAL", 0, 0, 0, 0});
  // k = 6, 16, 26 and so on get this entry with an empty code. It is still written and linked, but
  // the test below keeps it out of the department totals.
  if (k % 2 == 0) entries.push_back({5, k % 10 == 6 ? "" : "401K", 0, 0, 0, 0});
  if (union_number) entries.push_back({6, "DUES", 0, 0, 0, 0});
  if (k % 6 == 5) entries.push_back({7, "UNIFORM", 0, 0, 300, 0});
  // The to-date amount is given here, 480 against a limit of 500, because the usual rule would
  // overshoot: k = 4 has 26 periods, and 13 elapsed ones at 50 make 650.
  if (k % 9 == 4) entries.push_back({8, "LOAN", 50, 0, 500, 480});
  // Half a year of periods: 26, 13, 12 or 6. It agrees with the 26 weeks to date in
  // department_totals().
  const int elapsed = periods / 2;
  int32_t next = 0;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    const Deduction& table = t_.deductions[static_cast<size_t>(e->deduction - 1)];
    // One nonzero amount is enough to use both of the entry's own, so the loan keeps a second
    // amount of 0 whatever the table says. The result serves the sums only; the record gets the
    // entry's own amounts, 0 included.
    double a1 = e->a1 != 0 || e->a2 != 0 ? e->a1 : table.amount1;
    double a2 = e->a1 != 0 || e->a2 != 0 ? e->a2 : table.amount2;
    double to_date1 = e->to_date1 ? e->to_date1 : round2(a1 * elapsed);
    // The callback captures next by reference and runs inside add(), before the assignment, so
    // field 6 gets the number of the entry added just before. The first one added gets 0, which
    // ends the chain.
    next = add(16, [&] {
      return FieldMap{{6, int64_t{next}},
                      {48, department.code},
                      {290, int64_t{union_number}},
                      {294, int64_t{e->deduction}},
                      {299, to_date1},
                      {300, round2(a2 * elapsed)},
                      {301, e->code},
                      {302, e->a1},
                      {305, e->a2},
                      {306, e->limit1},
                      {307, 0.0}};
    });
    if (!inactive && !e->code.empty()) {
      auto& sum = totals_[static_cast<size_t>(d)].deductions[e->deduction];
      sum.first += a1 * 52.0 / periods;  // per week, so that departments add up
      sum.second += a2 * 52.0 / periods;
    }
  }
  if (!inactive)
    for (const Slot& s : slots)
      if (s.code) {
        // Pay is summed per week so that employees with different periods can be added: 1600.00
        // for two weeks counts as 800.00. Unit pay is added to pay code 6, since it belongs to no
        // slot.
        auto& sum = totals_[static_cast<size_t>(d)].pay[s.code];
        bool times = t_.pay_codes[static_cast<size_t>(s.code - 1)].hours_times_rate == "Y";
        sum.first += s.hours / weeks;
        sum.second +=
            (times ? s.rate * s.hours : s.rate) / weeks + (s.code == 6 ? units * unit_rate / weeks : 0);
      }

  // Comes after the entries because field 8 holds the number of the first one.
  add(1, [&] {
    // The first name moves on by one extra step each time the last names are used up. With ten of
    // each, k = 0 takes first name 0 and k = 10, with the same last name, takes first name 1.
    std::string name = t_.last_names[static_cast<size_t>(k) % t_.last_names.size()] + ", " +
                       t_.first_names[static_cast<size_t>(k / static_cast<int>(t_.last_names.size()) + k) %
                                      t_.first_names.size()];
    FieldMap e{{8, int64_t{next}},
               {16, padded_number(1001 + k)},
               {17, name.substr(0, 29)},
               {41, int64_t{pay_type}},
               {43, std::string(inactive ? "I" : " ")},
               {48, department.code},
               {49, department.wc},
               {50, int64_t{k / 100 + 1}},
               {51, int64_t{d + 1}},
               {52, int64_t{k % 3 + 1}},
               {74, units},
               {75, unit_rate},
               {290, int64_t{union_number}},
               {328, int64_t{periods}},
               {334, int64_t{0}},
               {335, int64_t{0}},
               {337, int64_t{kFirstDay[k % 5]}}};
    // Element s of each array belongs to slot s + 1. Only the first three slots have a field for
    // hours; the other two store a code and a rate.
    const uint16_t code_fields[5] = {72, 77, 80, 83, 85}, rate_fields[5] = {73, 78, 81, 84, 86};
    const uint16_t hour_fields[3] = {76, 79, 82};
    for (int s = 0; s < 5; ++s) {
      e[code_fields[s]] = int64_t{slots[s].code};
      e[rate_fields[s]] = slots[s].rate;
      if (s < 3) e[hour_fields[s]] = slots[s].hours;
    }
    return e;
  });
}

// Deduction entries of an employee in ascending deduction number: added from the
// highest down, each naming the one added before it as its next; the chain's head.
int32_t DemoMaker::add_entries(std::vector<EntryFields> entries) {
  // The loop below adds from the back, so the sort makes the chain ascend whatever the order in
  // the source. Entries with equal numbers end up in no defined order between them.
  std::sort(entries.begin(), entries.end(),
            [](const EntryFields& a, const EntryFields& b) { return a.deduction < b.deduction; });
  // Stays 0 for an employee without entries, and 0 then goes into field 8 as an empty chain.
  int32_t next = 0;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    next = add(16, [&] {
      return FieldMap{{6, int64_t{next}},
                      {48, e->department},
                      {290, int64_t{e->union_number}},
                      {294, int64_t{e->deduction}},
                      {299, e->to_date1},
                      {300, e->to_date2},
                      {301, e->code},
                      {302, e->amount1},
                      {305, e->amount2},
                      {306, e->limit1},
                      {307, e->limit2}};
    });
  }
  return next;
}

void DemoMaker::hand_employee(const HandEmployee& h) {
  // The search ends because read_tables has refused unknown departments. If a code occurs twice,
  // the first department is taken.
  size_t d = 0;
  while (t_.departments[d].code != h.department) ++d;
  const Department& department = t_.departments[d];
  std::vector<EntryFields> entries;
  for (const HandEntry& e : h.entries)
    entries.push_back({e.deduction, department.code, e.code, department.union_number, e.to_date1, e.to_date2,
                       e.amount1, e.amount2, e.limit1, e.limit2});
  const int32_t head = add_entries(entries);
  add(1, [&] {
    FieldMap e{{8, int64_t{head}},
               {16, h.number},
               {17, h.name},
               {41, int64_t{h.pay_type}},
               {43, h.status},
               {48, department.code},
               {49, department.wc},
               {50, int64_t{1}},
               {51, int64_t{static_cast<int>(d) + 1}},
               {52, int64_t{1}},
               {74, h.units},
               {75, h.unit_rate},
               {290, int64_t{department.union_number}},
               {328, int64_t{h.periods}},
               {334, int64_t{0}},
               {335, int64_t{0}},
               {337, int64_t{h.first_work_day}}};
    const uint16_t code_fields[5] = {72, 77, 80, 83, 85}, rate_fields[5] = {73, 78, 81, 84, 86};
    const uint16_t hour_fields[3] = {76, 79, 82};
    // All slots are cleared first because the source need not list every one. A slot listed twice
    // keeps the later values, and hours given for slot 4 or 5 are not stored.
    for (int s = 0; s < 5; ++s) {
      e[code_fields[s]] = int64_t{0};
      e[rate_fields[s]] = 0.0;
      if (s < 3) e[hour_fields[s]] = 0.0;
    }
    for (const HandSlot& slot : h.slots) {
      e[code_fields[slot.slot - 1]] = int64_t{slot.code};
      e[rate_fields[slot.slot - 1]] = slot.rate;
      if (slot.slot <= 3) e[hour_fields[slot.slot - 1]] = slot.hours;
    }
    return e;
  });
}

// Runs after all generated employees, when the sums are complete. Its records in file 16 therefore
// follow every employee's entries in the same file, and the two kinds of chain never share a
// record.
void DemoMaker::department_totals() {
  // Totals of a period of two weeks, a quarter (13 weeks) and the year to date (26).
  const double kPeriod = 2, kQuarter = 13, kToDate = 26;
  for (size_t d = 0; d < t_.departments.size(); ++d) {
    const Totals& sums = totals_[d];
    // Starts at 0 for each department, so chains don't run into one another; a department without
    // pay keeps 0 as its head.
    int32_t pay_head = 0;
    for (auto p = sums.pay.rbegin(); p != sums.pay.rend(); ++p) {
      const double hours = p->second.first, amount = p->second.second;
      pay_head = add(17, [&] {
        return FieldMap{{6, int64_t{pay_head}},
                        {309, int64_t{p->first}},
                        {310, round2(hours * kPeriod)},
                        {311, round2(amount * kPeriod)},
                        {312, 0.0},
                        {313, 0.0},
                        {314, 0.0},
                        {315, round2(hours * kQuarter)},
                        {316, round2(amount * kQuarter)},
                        {317, 0.0},
                        {318, 0.0},
                        {319, 0.0},
                        {320, round2(hours * kToDate)},
                        {321, round2(amount * kToDate)},
                        {322, 0.0},
                        {323, 0.0},
                        {324, 0.0}};
      });
    }
    int32_t deduction_head = 0;
    for (auto x = sums.deductions.rbegin(); x != sums.deductions.rend(); ++x) {
      const double a1 = x->second.first, a2 = x->second.second;
      deduction_head = add(16, [&] {
        return FieldMap{{6, int64_t{deduction_head}}, {48, t_.departments[d].code},
                        {294, int64_t{x->first}},     {295, round2(a1 * kPeriod)},
                        {296, round2(a2 * kPeriod)},  {297, round2(a1 * kQuarter)},
                        {298, round2(a2 * kQuarter)}, {299, round2(a1 * kToDate)},
                        {300, round2(a2 * kToDate)},  {301, std::string("")}};
      });
    }
    // Made last because it holds both chain heads: field 8 points into file 16 and field 10 into
    // file 17. Every department gets a record, even one without employees.
    add(11, [&] {
      return FieldMap{{260, t_.departments[d].code},
                      {261, t_.departments[d].description},
                      {8, int64_t{deduction_head}},
                      {10, int64_t{pay_head}}};
    });
  }
}

// The sink needs to live only for this call. Counts and totals start afresh here, but the
// generator does not, so each repeatable run needs a new DemoMaker.
void DemoMaker::make(const DemoSink& sink) {
  sink_ = &sink;
  count_.clear();
  // One element per department must exist before employee() runs, as it indexes this vector
  // directly.
  totals_.assign(t_.departments.size(), Totals{});
  for (const PayCode& p : t_.pay_codes) {
    // Entry switch n is kept in field kSwitchFields[n - 1], so switches 9 and 10 are in 147 and
    // 148, apart from the rest.
    static const uint16_t kSwitchFields[10] = {109, 110, 111, 112, 113, 114, 115, 116, 147, 148};
    FieldMap r{{108, p.text},      {117, int64_t{p.linked}},  {118, p.rate},      {119, p.units},
               {120, p.unit_rate}, {146, p.hours_times_rate}, {327, p.base_rate}, {358, int64_t{p.kind}}};
    // The order matters: all switches get "N", the listed ones "Y", and then a class that isn't
    // blank overwrites field 113, which is also switch 5.
    for (uint16_t field : kSwitchFields) r[field] = std::string("N");
    for (int s : p.prompts) r[kSwitchFields[s - 1]] = std::string("Y");
    if (p.cls != " ") r[113] = p.cls;
    add(5, [&] { return r; });
  }
  for (const Deduction& d : t_.deductions)
    add(6, [&] {
      // Field numbers have a meaning only within their file: 148 is a number here, but the tenth
      // switch in file 05 above.
      return FieldMap{{108, d.text},
                      {148, int64_t{d.code1}},
                      {149, d.amount1},
                      {157, int64_t{d.code2}},
                      {158, d.amount2}};
    });
  for (const WcCode& w : t_.wc_codes)
    add(9, [&] {
      return FieldMap{{241, w.code},     {242, w.description}, {350, std::string(" ")},
                      {351, int64_t{0}}, {248, w.rate},        {252, w.rate},
                      {256, w.rate}};
    });
  for (const Union& u : t_.unions) {
    char key[8];
    // Union 7 gets the key "~~~007". In ASCII the tilde comes after all letters and digits, so
    // these keys sort behind codes made of those. Both kinds of record share file 09.
    std::snprintf(key, sizeof key, "~~~%03d", u.number % 1000);
    add(9, [&] {
      return FieldMap{
          {241, std::string(key)}, {242, u.description}, {350, u.code}, {351, int64_t{u.union_class}}};
    });
  }
  // Generated employees take record numbers 1 to employees_ in file 01 and those from the source
  // follow; a count of 0 or less generates none.
  for (int k = 0; k < employees_; ++k) employee(k);
  for (const HandEmployee& h : t_.hand_employees) hand_employee(h);
  department_totals();
  sink_ = nullptr;
}

// The demo source's company settings and tables; false with the error when the
// source is not right.
bool read_demo(const Source& source, const KitSources& kit, DemoCompany& demo, DemoTables& tables,
               std::string& error) {
  Reader reader(source);
  demo.setup.code = "01";
  demo.setup.defaults = kit.company;
  // The kit's company settings are the starting point, but its control values are dropped so that
  // none of them carries over into the demo.
  demo.setup.defaults.data.control.clear();
  if (read_company_defaults(reader, kit.dictionary, demo.setup.defaults,
                            {"name", "departments", "employee", "work_orders", "wc_codes", "unions",
                             "pay_codes", "deductions", "first_names", "last_names"})) {
    demo.setup.name = reader.text(source.root(), "name", 40).value_or("");
    // The result can be ignored because the same reader is asked below. On failure the tables may
    // be half filled, and both callers return without using them.
    read_tables(reader, tables);
  }
  if (!reader.ok()) error = reader.error();
  return reader.ok();
}

// Room for the records and more: 12 pay periods of headers, at least 10 lines per
// employee and period.
void size_files(const std::map<uint8_t, int32_t>& records, int employees, CompanySetup& setup) {
  std::map<uint8_t, int32_t>& capacity = setup.defaults.data.capacity;
  // Raises a capacity but never lowers one already set above the count, and then caps the result
  // at 50,000,000. The sums are made in 64 bits, so the cap applies before the value is narrowed
  // to int32_t.
  auto at_least = [&](uint8_t file, int64_t count) {
    int64_t c = std::max<int64_t>(count, capacity.count(file) ? capacity[file] : 0);
    capacity[file] = static_cast<int32_t>(std::min<int64_t>(c, 50000000));
  };
  // Adds a tenth, and at least 10 records: 40 become 50, and 1000 become 1100.
  for (const auto& [file, count] : records)
    at_least(file, int64_t{count} + std::max<int64_t>(10, count / 10));
  at_least(13, 12LL * employees + 100);
  at_least(14, 120LL * employees + 1000);
}

// A sink that keeps every record.
DemoSink keeping(CompanyRecords& records) {
  // The sink refers to records, which must outlive it. Each list grows in the order of making, so
  // the record at index i has number i + 1.
  return {[](uint8_t) { return true; },
          [&records](uint8_t file, FieldMap&& fields) { records.files[file].push_back(std::move(fields)); }};
}

}  // namespace

std::optional<DemoCompany> make_demo_company(const Source& source, const KitSources& kit, int employees,
                                             uint32_t seed, std::string& error) {
  DemoCompany demo;
  DemoTables tables;
  if (!read_demo(source, kit, demo, tables, error)) return std::nullopt;
  // The maker and the sink are temporaries that last until the end of this statement; the records
  // stay in demo.
  DemoMaker(tables, employees, seed).make(keeping(demo.records));
  std::map<uint8_t, int32_t> counts;
  for (const auto& [file, list] : demo.records.files) counts[file] = static_cast<int32_t>(list.size());
  size_files(counts, employees, demo.setup);
  return demo;
}

// The records are written as they are made, a file at a time in file-number order as
// write_company_records writes them: the maker runs once to count them (the files are
// laid out to a size made from the counts), then once for each file, handing on only
// that file's records. No more than one record is held at a time.
std::string make_demo(const KitSources& kit, const std::filesystem::path& directory,
                      const std::filesystem::path& programs, int employees, uint32_t seed) {
  std::string error;
  std::optional<Source> source = Source::load(kit.directory / source_names::kDemo, error);
  if (!source) return error;
  DemoCompany demo;
  DemoTables tables;
  if (!read_demo(*source, kit, demo, tables, error)) return error;
  DemoMaker counting(tables, employees, seed);
  // With a sink that wants nothing no callback runs, so this pass only counts, while it still
  // makes all the draws and sums.
  counting.make({[](uint8_t) { return false; }, [](uint8_t, FieldMap&&) {}});
  const std::map<uint8_t, int32_t> counts = counting.counts();
  // Has to come before install(), which is given the setup with these capacities.
  size_files(counts, employees, demo.setup);
  return install(kit, directory, programs, demo.setup, [&](const std::filesystem::path& building) {
    CompanyRecordsWriter writer(kit.dictionary, kit.installation.module, demo.setup.code,
                                building / kUserFolder);
    // counts is ordered by file number and has only files with at least one record, so a file
    // without any is never opened here.
    for (const auto& [file, count] : counts) {
      if (std::string failed = writer.open(file, count); !failed.empty()) return failed;
      std::string failed;
      // A new maker with the same seed repeats the counting run exactly, so the number of records
      // handed on equals the count given to open(). The price is a full run for each file.
      DemoMaker(tables, employees, seed)
          .make({[file = file](uint8_t of) { return of == file; },
                 [&](uint8_t, FieldMap&& fields) {
                   // The maker can't be stopped midway, so after the first failure the remaining
                   // records are dropped and the first message is kept for the return below.
                   if (failed.empty()) failed = writer.add(fields);
                 }});
      if (!failed.empty()) return failed;
      writer.close();
    }
    return std::string();
  });
}

}  // namespace kit
