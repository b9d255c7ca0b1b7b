// The typed argument list of the format engine. Every argument says what it holds
// (an integer, a double or a text), so a format can never read past the list or read
// the wrong kind of storage: a conversion with no argument left takes 0 or an empty
// text, and a conversion of the wrong kind converts what it gets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace values {

struct FmtArg {
  enum class Kind : uint8_t { Integer, Double, Text };
  Kind kind;
  int64_t integer = 0;
  double real = 0.0;
  const char* text = nullptr;

  FmtArg(int v) : kind(Kind::Integer), integer(v) {}
  FmtArg(unsigned v) : kind(Kind::Integer), integer(v) {}
  FmtArg(long v) : kind(Kind::Integer), integer(v) {}
  FmtArg(unsigned long v) : kind(Kind::Integer), integer(static_cast<int64_t>(v)) {}
  FmtArg(long long v) : kind(Kind::Integer), integer(v) {}
  FmtArg(short v) : kind(Kind::Integer), integer(v) {}
  FmtArg(unsigned short v) : kind(Kind::Integer), integer(v) {}
  FmtArg(char v) : kind(Kind::Integer), integer(static_cast<unsigned char>(v)) {}
  FmtArg(signed char v) : kind(Kind::Integer), integer(v) {}
  FmtArg(unsigned char v) : kind(Kind::Integer), integer(v) {}
  FmtArg(double v) : kind(Kind::Double), real(v) {}
  FmtArg(const char* v) : kind(Kind::Text), text(v) {}
};

// What the engine walks: a view of the caller's list.
using FmtArgs = std::span<const FmtArg>;
// What callers write: print_text("%s %d", {name, count}).
using FmtList = std::initializer_list<FmtArg>;
inline FmtArgs args_of(FmtList list) {
  return FmtArgs(list.begin(), list.size());
}

}  // namespace values
