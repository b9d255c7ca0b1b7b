// A station for the multi-process tests of the file service: reads one command per
// line from standard input, runs it through the file service and answers one line on
// standard output. The environment (TERMNO, OSTYPE, AUSER ...) is the station's own.
//
//   open NAME MODE | create NAME MODE   ->  "status handle"
//   lock REC SIZE HANDLE | unlock ... | read REC SIZE HANDLE   ->  "status"
//   printer N | print TEXT | release    ->  "status"
//   exit
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_service.h"

namespace {

std::vector<char> writable(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return buffer;
}

std::string run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "open" || command == "create") {
    std::string name;
    int16_t mode = 0;
    words >> name >> mode;
    std::vector<char> buffer = writable(name);
    int16_t handle = -1;
    int16_t status = command == "open" ? files::fs_open(buffer.data(), mode, &handle)
                                       : files::fs_create(buffer.data(), mode, &handle);
    return std::to_string(status) + " " + std::to_string(handle);
  }
  if (command == "lock" || command == "unlock" || command == "read") {
    int32_t record = 0;
    uint16_t size = 0;
    int16_t handle = -1;
    words >> record >> size >> handle;
    if (command == "lock") return std::to_string(files::fs_lock(record, size, handle));
    if (command == "unlock") return std::to_string(files::fs_unlock(record, size, handle));
    std::vector<char> buffer(size);
    return std::to_string(files::fs_read(buffer.data(), record, size, handle));
  }
  if (command == "printer") {
    int16_t number = 0;
    words >> number;
    return std::to_string(files::fs_printer_open(number));
  }
  if (command == "print") {
    std::string text = line.substr(line.find(' ') + 1) + "\n";
    return std::to_string(files::fs_printer_write(text.data(), static_cast<uint16_t>(text.size())));
  }
  if (command == "release") return std::to_string(files::fs_printer_close());
  return "?";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line) && line != "exit") {
    std::cout << run(line) << std::endl;
  }
  files::fs_printer_close();
  files::release_all_locks();
  return 0;
}
