// A test-only program for the terminal harness's own tests. It runs its arguments
// as a script of actions, in order, and then exits with status 0:
//   print TEXT   write TEXT to the terminal as it is (escape sequences included)
//   raw          put the terminal in raw mode (the settings found are kept)
//   restore      put back the settings kept by raw
//   keys         echo each burst of keys (bytes followed by 30 ms of silence) as a
//                line of hex bytes, "1b 5b 41\r\n", until a burst that is just "q"
//   ask-cursor   ask the terminal for the cursor position (CSI 6n), print its reply
//   env NAME     print "NAME=value" or "NAME unset"
//   cwd          print "cwd=<working directory>"
//   size         print "size=<rows>x<cols>" of the terminal
//   date         print "date=YYYY-MM-DD HH:MM" of the local clock
//   ctty         print "ctty=yes" when the terminal is our controlling terminal and
//                we are its foreground process group, else "ctty=no"
//   pause        wait for signals for ever (a signal's default action ends it)
//   exit N       exit with status N at once
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace {

termios settings_before_raw;
bool raw_taken = false;

void say(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

void say_line(const std::string& text) {
  say(text + "\r\n");
}

void enter_raw() {
  termios settings;
  if (::tcgetattr(STDIN_FILENO, &settings) != 0) return;
  if (!raw_taken) settings_before_raw = settings;
  raw_taken = true;
  ::cfmakeraw(&settings);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void restore() {
  if (raw_taken) ::tcsetattr(STDIN_FILENO, TCSANOW, &settings_before_raw);
}

// Reads one burst: bytes until none comes for the silence. Empty at end of input.
std::string read_burst(int silence_ms) {
  std::string burst;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&input, 1, burst.empty() ? -1 : silence_ms);
    if (ready <= 0) return burst;
    char byte;
    if (::read(STDIN_FILENO, &byte, 1) != 1) return burst;
    burst += byte;
  }
}

std::string as_hex(std::string_view bytes) {
  std::string line;
  char digits[4];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    line += (line.empty() ? "" : " ") + std::string(digits);
  }
  return line;
}

void echo_keys() {
  for (;;) {
    std::string burst = read_burst(30);
    if (burst.empty() || burst == "q") return;
    say_line(as_hex(burst));
  }
}

void ask_cursor() {
  say("\x1b[6n");
  std::string reply = read_burst(200);
  // The reply is ESC [ row ; col R; show it without the escape.
  say_line("reply=" + (reply.empty() ? std::string("none") : reply.substr(1)));
}

void print_size() {
  winsize window{};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &window);
  say_line("size=" + std::to_string(window.ws_row) + "x" + std::to_string(window.ws_col));
}

void print_date() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&now));
  say_line(std::string("date=") + text);
}

void print_controlling_terminal() {
  bool ours = ::isatty(STDIN_FILENO) && ::tcgetsid(STDIN_FILENO) == ::getsid(0) &&
              ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
  say_line(ours ? "ctty=yes" : "ctty=no");
}

void print_cwd() {
  char path[4096];
  say_line(std::string("cwd=") + (::getcwd(path, sizeof path) ? path : "?"));
}

void print_env(const char* name) {
  const char* value = std::getenv(name);
  say_line(std::string(name) + (value ? std::string("=") + value : std::string(" unset")));
}

void wait_for_signals(const char*) {
  for (;;) ::pause();
}

void exit_with(const char* status) {
  std::exit(std::atoi(status));
}

struct Action {
  std::string_view name;
  bool takes_operand;
  void (*run)(const char* operand);
};

const Action kActions[] = {
    {"print", true, [](const char* text) { say(text); }},
    {"raw", false, [](const char*) { enter_raw(); }},
    {"restore", false, [](const char*) { restore(); }},
    {"keys", false, [](const char*) { echo_keys(); }},
    {"ask-cursor", false, [](const char*) { ask_cursor(); }},
    {"env", true, print_env},
    {"cwd", false, [](const char*) { print_cwd(); }},
    {"size", false, [](const char*) { print_size(); }},
    {"date", false, [](const char*) { print_date(); }},
    {"ctty", false, [](const char*) { print_controlling_terminal(); }},
    {"pause", false, wait_for_signals},
    {"exit", true, exit_with},
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    const Action* action = nullptr;
    for (const Action& known : kActions) {
      if (known.name == name) action = &known;
    }
    if (action == nullptr) {
      say_line("harness_echo: unknown action " + std::string(name));
      return 2;
    }
    const char* operand = "";
    if (action->takes_operand && i + 1 < argc) operand = argv[++i];
    action->run(operand);
  }
  return 0;
}
