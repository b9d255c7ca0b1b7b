// The format engine and its buffer form: a printf-like formatter over a typed
// argument list, with the repeat conversion %r, precision applying to every
// conversion, and the system's own floating conversion.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "values/format_engine.h"
#include "values/float_conversion.h"

namespace values {
namespace {

// Serves as the text limit when a format gives no precision: a longer %s is cut to 255 characters.
// Floating conversions use kDefaultFloatPrecision instead.
constexpr int kDefaultPrecision = 255;
constexpr int kDefaultFloatPrecision = 6;
// Keeps read_count inside int: the largest intermediate value is 32767 * 10 + 9 = 327679.
constexpr int kWidthLimit = std::numeric_limits<int16_t>::max();

// Wraps like a 16-bit variable: 70000 becomes 4464 and 40000 becomes -25536.
int16_t low_16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
int32_t low_32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFF));
}

// Walks the argument list. A conversion with no argument left takes 0 or an empty
// text; one of the wrong kind converts what it gets.
class ArgumentCursor {
 public:
  explicit ArgumentCursor(FmtArgs args) : args_(args) {}

  int64_t integer() {
    const FmtArg* arg = take();
    if (arg == nullptr) return 0;
    switch (arg->kind) {
      case FmtArg::Kind::Integer:
        return arg->integer;
      case FmtArg::Kind::Double:
        // NaN is the one value unequal to itself; it must be caught here because clamping would
        // pass it on to the cast.
        if (!(arg->real == arg->real)) return 0;
        // Casting a double outside the int64_t range is undefined, so the bounds stay just inside
        // it, below about 9.223e18.
        return static_cast<int64_t>(std::clamp(arg->real, -9.2e18, 9.2e18));
      case FmtArg::Kind::Text:
        return arg->text != nullptr ? std::strtoll(arg->text, nullptr, 10) : 0;
    }
    return 0;
  }

  double real() {
    const FmtArg* arg = take();
    if (arg == nullptr) return 0.0;
    switch (arg->kind) {
      case FmtArg::Kind::Integer:
        return static_cast<double>(arg->integer);
      case FmtArg::Kind::Double:
        return arg->real;
      case FmtArg::Kind::Text:
        return arg->text != nullptr ? std::strtod(arg->text, nullptr) : 0.0;
    }
    return 0.0;
  }

  // The text of the next argument; `scratch` holds it when it had to be converted.
  std::string_view text(std::string& scratch) {
    const FmtArg* arg = take();
    if (arg == nullptr) return {};
    switch (arg->kind) {
      case FmtArg::Kind::Text:
        return arg->text != nullptr ? std::string_view(arg->text) : std::string_view();
      case FmtArg::Kind::Integer:
        // The returned view points into the caller's scratch, which must stay alive and unchanged
        // until the text is emitted.
        scratch = std::to_string(arg->integer);
        return scratch;
      case FmtArg::Kind::Double:
        float_conversion(arg->real, kDefaultFloatPrecision, 'g', scratch);
        return scratch;
    }
    return {};
  }

 private:
  // Once the list is used up the position stays put, so every later conversion gets its fallback
  // value.
  const FmtArg* take() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
  FmtArgs args_;
  size_t next_ = 0;
};

// Digits come out lowest first and are then appended in reverse. The buffer suffices for a 64-bit
// value from base 8 up, which needs at most 22 digits.
void append_digits(uint64_t value, unsigned base, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char reversed[24];
  int count = 0;
  // The body runs before the test so that 0 still yields one digit.
  do {
    reversed[count++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  while (count > 0) out += reversed[--count];
}

// A width or precision: decimal digits, or "*" taking a signed 16-bit argument.
int read_count(const char*& format, ArgumentCursor& args) {
  if (*format == '*') {
    ++format;
    return low_16(args.integer());
  }
  int value = 0;
  while (*format >= '0' && *format <= '9') value = std::min(value * 10 + (*format++ - '0'), kWidthLimit);
  return value;
}

}  // namespace

// The parts of a conversion are recognised in one fixed order: "-", "0", width, precision, "l",
// letter. In "%0-5d" the "-" comes too late and is taken as the conversion letter, so the output
// is "-5d". Arguments follow the same order: a "*" width, a "*" precision, then the value.
int16_t format_engine(CharSink sink, void* context, const char* format, FmtArgs arguments) {
  if (format == nullptr) return 0;
  ArgumentCursor args(arguments);
  int produced = 0;
  auto emit = [&](char c) {
    sink(context, c);
    ++produced;
  };
  std::string converted;
  std::string scratch;

  while (*format != '\0') {
    if (*format != '%') {
      emit(*format++);
      continue;
    }
    ++format;
    bool left = false;
    char fill = ' ';
    if (*format == '-') {
      left = true;
      ++format;
    }
    if (*format == '0') {
      fill = '0';
      ++format;
    }
    int width = read_count(format, args);
    int precision = kDefaultPrecision;
    // Needed because the default of 255 suits cutting texts but would ask a floating conversion
    // for 255 places.
    bool precision_given = false;
    if (*format == '.') {
      ++format;
      precision = read_count(format, args);
      precision_given = true;
    }
    bool is_long = false;
    if (*format == 'l') {
      is_long = true;
      ++format;
    }
    char conversion = *format;
    // A format that ends inside a conversion ends there.
    if (conversion == '\0') break;
    ++format;

    converted.clear();
    std::string_view text;
    bool cut_to_precision = true;
    switch (conversion) {
      case 'd': {
        int64_t value = is_long ? low_32(args.integer()) : low_16(args.integer());
        // The sign becomes part of the text, so zero padding lands in front of it (-5 under %04d
        // gives "00-5") and the precision counts it (-123 under %.2d gives "-1").
        if (value < 0) converted += '-';
        // The value was already narrowed to at most 32 bits, so negating it in 64 bits cannot
        // overflow, even for -2147483648.
        append_digits(value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value), 10,
                      converted);
        text = converted;
        break;
      }
      case 'u':
      case 'o':
      case 'x': {
        int64_t value = args.integer();
        uint64_t magnitude =
            is_long ? static_cast<uint32_t>(value & 0xFFFFFFFF) : static_cast<uint16_t>(value & 0xFFFF);
        append_digits(magnitude, conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16, converted);
        text = converted;
        break;
      }
      case 'c':
        converted += static_cast<char>(args.integer() & 0xFF);
        text = converted;
        break;
      case 's':
        text = args.text(scratch);
        break;
      case 'e':
      case 'f':
      case 'g':
        float_conversion(args.real(), precision_given ? precision : kDefaultFloatPrecision, conversion,
                         converted);
        text = converted;
        // Precision has already set the decimals; cutting as well would turn "3.14" under %.2f
        // into "3.".
        cut_to_precision = false;
        break;
      case 'r':
      case 'R':
        // An empty text right-justified in the width: the fill character width times.
        fill = static_cast<char>(args.integer() & 0xFF);
        // The left-justified branch pads with blanks and ignores fill, so a "-" flag would lose
        // the repeated character.
        left = false;
        break;
      default:
        // Covers "%%" and unknown letters alike; the character still obeys the width, so "%5%"
        // gives four blanks and "%".
        converted += conversion;
        text = converted;
        break;
    }
    // Compared as int because a "*" precision may be negative; such a precision leaves an empty
    // text.
    if (cut_to_precision && static_cast<int>(text.size()) > precision) {
      text = text.substr(0, static_cast<size_t>(std::max(precision, 0)));
    }

    int length = static_cast<int>(text.size());
    if (!left) {
      // Padding stops at the text length, so a text wider than the field is kept whole and a
      // negative width pads nothing.
      for (; width > length; --width) emit(fill);
      for (char c : text) emit(c);
    } else {
      for (char c : text) emit(c);
      // Blanks are used even with the "0" flag, since zeros after the digits would change the
      // number: 42 under "%-05d|" gives "42   |".
      for (; width > length; --width) emit(' ');
    }
  }
  return static_cast<int16_t>(produced);
}

int16_t vformat_text(char* destination, size_t capacity, const char* format, FmtArgs args) {
  struct Buffer {
    char* at;
    size_t room;
    size_t stored;
  } buffer{destination, capacity, 0};
  if (destination == nullptr || capacity == 0) return 0;
  format_engine(
      [](void* context, char c) {
        Buffer& target = *static_cast<Buffer*>(context);
        // One byte stays reserved for the terminator. Characters that do not fit are dropped while
        // the engine runs on, which is why the result is the stored count and not the engine's.
        if (target.stored + 1 < target.room) target.at[target.stored++] = c;
      },
      &buffer, format, args);
  destination[buffer.stored] = '\0';
  return static_cast<int16_t>(buffer.stored);
}

int16_t format_text(char* destination, size_t capacity, const char* format, FmtList args) {
  return vformat_text(destination, capacity, format, args_of(args));
}

}  // namespace values
