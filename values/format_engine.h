// The format engine: a printf-like formatter over a typed argument list
// (values/format_args.h), with the repeat conversion %r, precision applying to every
// conversion and the system's own floating conversion. It formats into a sink or a
// buffer; the console's output (print at cursor, positioned print) is built on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/format_args.h"

namespace values {

// A character sink of the format engine.
using CharSink = void (*)(void* context, char c);

// The engine: formats into the sink and returns the number of characters produced.
int16_t format_engine(CharSink sink, void* context, const char* format, FmtArgs args);
// The engine into a buffer of `capacity` bytes (text cut to capacity - 1), zero-terminated.
// Returns the number of characters stored.
int16_t format_text(char* destination, size_t capacity, const char* format, FmtList args = {});
// The same over an argument list a caller passes on (a message text and its argument).
int16_t vformat_text(char* destination, size_t capacity, const char* format, FmtArgs args);

}  // namespace values
