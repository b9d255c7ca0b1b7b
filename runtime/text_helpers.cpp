// Small helpers (see text_helpers.h).
#include "runtime/text_helpers.h"

#include <cstring>

namespace runtime {

// Works in place on zero-terminated texts, string views and raw byte areas without allocating, and
// counts only the space character as a blank. The copy looks at no more than capacity - 1 source
// characters; a null source gives an empty text, and capacity 0 writes nothing.
void copy_text_to(char* destination, size_t capacity, const char* source) {
  if (capacity == 0) return;
  size_t length = source != nullptr ? strnlen(source, capacity - 1) : 0;
  // memmove allows the source to overlap the destination.
  if (length > 0) std::memmove(destination, source, length);
  destination[length] = '\0';
}

char upper_case_char(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void upper_case_text(char* text) {
  for (; *text != '\0'; ++text) *text = upper_case_char(*text);
}

int16_t all_blank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return 0;
  }
  return -1;
}

// The result views the caller's characters and is valid only as long as they are.
std::string_view trim_trailing(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // substr would throw for npos, so a text without a non-blank character ends here.
  if (first == std::string_view::npos) return {};
  return trim_trailing(text.substr(first));
}

// Bytes compare as unsigned: 0x80 against 0x7F gives 1.
int16_t compare_area(const void* a, const void* b, size_t count) {
  const unsigned char* left = static_cast<const unsigned char*>(a);
  const unsigned char* right = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (left[i] != right[i]) return static_cast<int16_t>(left[i] - right[i]);
  }
  return 0;
}

void exchange_area(void* a, void* b, size_t count) {
  unsigned char* left = static_cast<unsigned char*>(a);
  unsigned char* right = static_cast<unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    unsigned char held = left[i];
    left[i] = right[i];
    right[i] = held;
  }
}

}  // namespace runtime
