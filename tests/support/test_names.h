// Readable names of parameterized tests, made from a text of each case: letters and
// digits kept, "%" written as "Pct", everything else dropped, and the case's index in
// front where two cases could share a text. A name generator of its own is what keeps
// a test's name free of the bytes of its parameter.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

inline std::string readable_name(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '%') {
      name += "Pct";
    }
  }
  return name.empty() ? "Empty" : name;
}

inline std::string numbered_name(size_t index, std::string_view text) {
  return std::to_string(index) + "_" + readable_name(text);
}

}  // namespace test_support
