// The first message the record store would show, kept as a line for a tool to print:
// while a FirstMessage lives, the storage messages go to it instead of a screen, and
// the first one since the last clear() is kept.
#pragma once

#include <string>

namespace kit {

class FirstMessage {
 public:
  FirstMessage();
  ~FirstMessage();
  FirstMessage(const FirstMessage&) = delete;
  FirstMessage& operator=(const FirstMessage&) = delete;

  // "status 6 at location 58 (ZPAY0101.DAT)", or "" when none came.
  const std::string& text() const;
  void clear();
};

}  // namespace kit
