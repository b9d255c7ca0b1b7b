// What the audit scenarios check a printed audit against: the payroll files read
// straight from their bytes with the kit's dictionary (not through the audits), the
// report totals an audit must print worked out from the posting records by the
// audits' rules, the lines and words of a report file, and the audits' menus.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_sources.h"
#include "tests/e2e/harness.h"

namespace e2e {

inline constexpr const char* kZpay10Menu = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
inline constexpr const char* kZpay11Menu = "Select- Quit,W.C. Audit,Report:";

// Waits until the prompt line (row 22) holds the text.
inline bool at_prompt(Terminal& station, const std::string& prompt) {
  return station.wait_for([&] { return station.row(22).find(prompt) != std::string::npos; });
}

// ---- The payroll files, read from their bytes with the kit's dictionary.

inline double round_to(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

class PayrollFiles {
 public:
  explicit PayrollFiles(const std::filesystem::path& root) : root_(root) {
    std::string error;
    std::optional<kit::KitSources> kit =
        kit::compile_sources(std::string(ZPAY_SOURCE_DIR) + "/kit/src", error);
    EXPECT_TRUE(kit) << error;
    if (kit) dictionary_ = kit->dictionary;
  }

  struct Record {
    const kit::FileDef* file = nullptr;
    std::string bytes;
    int32_t number = 0;
    double number_of(uint16_t field) const {
      const kit::FieldDef* f = file->field(2, field);
      if (f == nullptr) return 0.0;
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + f->offset;
      switch (f->type) {
        case 'D': {
          double value = 0.0;
          std::memcpy(&value, p, sizeof value);
          return value;
        }
        case 'F':
          return static_cast<int32_t>(be(p, 4)) / 10000.0;
        case 'I':
          return static_cast<int16_t>(be(p, 2));
        case 'L':
        case 'J':
          return static_cast<int32_t>(be(p, 4));
        case 'Y':
          return p[0];
        default:
          return 0.0;
      }
    }
    std::string text_of(uint16_t field) const {
      const kit::FieldDef* f = file->field(2, field);
      if (f == nullptr) return "";
      std::string text = bytes.substr(f->offset, f->length);
      return text.erase(text.find_last_not_of(' ') + 1);
    }
    static uint32_t be(const uint8_t* p, int size) {
      uint32_t value = 0;
      for (int i = 0; i < size; ++i) value = value << 8 | p[i];
      return value;
    }
  };

  // The records in use of a file, by record number.
  std::map<int32_t, Record> records(uint8_t file_number) const {
    std::map<int32_t, Record> result;
    const kit::FileDef* file = dictionary_.file(file_number);
    if (file == nullptr) return result;
    char name[16];
    std::snprintf(name, sizeof name, "ZPAY01%02d.DAT", file_number);
    std::ifstream in(root_ / "DATA" / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t r = 1; (r + 1) * file->record_length <= bytes.size(); ++r) {
      std::string record = bytes.substr(r * file->record_length, file->record_length);
      if (record.substr(0, 6) == std::string(6, '\xFF')) continue;
      result[static_cast<int32_t>(r)] = Record{file, record, static_cast<int32_t>(r)};
    }
    return result;
  }

  // Writes a double ('D') or a text ('T', blank-padded) into a field of a record in
  // place, as a maintenance program of the suite would (no index holds these fields).
  void put(uint8_t file_number, int32_t record, uint16_t field, double value,
           const std::string& text = "") const {
    const kit::FileDef* file = dictionary_.file(file_number);
    ASSERT_NE(file, nullptr);
    const kit::FieldDef* f = file->field(2, field);
    ASSERT_NE(f, nullptr);
    char name[16];
    std::snprintf(name, sizeof name, "ZPAY01%02d.DAT", file_number);
    std::fstream out(root_ / "DATA" / name, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(static_cast<size_t>(record) * file->record_length + f->offset));
    if (f->type == 'D') {
      out.write(reinterpret_cast<const char*>(&value), sizeof value);
    } else {
      std::string padded = text;
      padded.resize(f->length, ' ');
      out.write(padded.data(), static_cast<std::streamsize>(padded.size()));
    }
  }

 private:
  std::filesystem::path root_;
  kit::Dictionary dictionary_;
};

// What an audit adds up: hours, line amounts (base and units), amounts 1 and 2.
struct Expected {
  double hours = 0, line_amount = 0, base = 0, unit_amount = 0, units = 0, amount1 = 0, amount2 = 0;
  void pay(double h, double base_amount, double unit, double u, double line) {
    hours = round_to(hours + h, 4);
    line_amount = round_to(line_amount + line, 2);
    base = round_to(base + base_amount, 2);
    unit_amount = round_to(unit_amount + unit, 2);
    units = round_to(units + u, 3);
  }
  void deduction(double a1, double a2) {
    amount1 = round_to(amount1 + a1, 2);
    amount2 = round_to(amount2 + a2, 2);
  }
};

enum class Audit { kCostCenter, kWorkOrder, kCompensation };

// The report totals of an audit over every posting line, by the rules of the audit:
// the lines it selects with the default choices (the work order audit with every line
// code), a voided posting's lines left out (a work order audit keeps those of line code
// 8), amounts from hours, rates and units.
inline Expected expected_audit(const PayrollFiles& files, Audit audit) {
  const auto headers = files.records(13);
  Expected totals;
  for (const auto& [number, line] : files.records(14)) {
    const int32_t header_record = static_cast<int32_t>(line.number_of(5));
    const auto header = headers.find(header_record);
    const bool voided = header != headers.end() && header->second.text_of(262) == "*VOIDED*";
    if (line.text_of(16).empty()) continue;
    if (audit == Audit::kCompensation) {
      if (line.text_of(49).empty()) continue;
    } else {
      if (header_record == 0 || line.text_of(audit == Audit::kWorkOrder ? 281 : 48).empty()) continue;
    }
    const bool counted = !voided || (audit == Audit::kWorkOrder && line.number_of(278) == 8);
    if (!counted) continue;
    if (line.number_of(279) != 0) {
      totals.deduction(line.number_of(291), line.number_of(292));
      continue;
    }
    const double hours = line.number_of(285), rate = line.number_of(286);
    const double base = line.text_of(287) == "Y" ? hours * rate : rate;
    double unit = line.number_of(288) * line.number_of(289);
    double amount = base + unit;
    if (audit == Audit::kCompensation) {
      unit = round_to(unit, 2);
      amount = round_to(unit + base, 2);
    }
    totals.pay(hours, base, unit, line.number_of(288), amount);
  }
  return totals;
}

inline std::string fixed(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
  return std::string(text) + (value < 0 ? "-" : "");
}

inline std::vector<std::string> report_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// The words of the line `offset` lines after the last line that begins with `title`.
inline std::vector<std::string> words_after(const std::vector<std::string>& lines, const std::string& title,
                                            size_t offset) {
  for (size_t i = lines.size(); i-- > 0;) {
    if (lines[i].rfind(title, 0) == 0)
      return i + offset < lines.size() ? words_of(lines[i + offset]) : std::vector<std::string>{};
  }
  return {"(no " + title + ")"};
}

}  // namespace e2e
