// The DOS system services the program shell relies on, on Linux: version query, the
// host probes of the multi-user systems, machine name, environment, process
// replacement, signals, the local clock and process end. One implementation talks to
// Linux; tests install a fake (see dos_system_fake.h) whose answers they set.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DosVersion {
  uint8_t major = 3;
  uint8_t minor = 30;
};

// What the multi-user hosts would answer to the start-up probes. On Linux nothing
// answers: no probe result, no interrupt vectors, and the Concurrent DOS version
// query fails.
struct HostAnswers {
  uint8_t al_db00 = 0;   // DOS call 0DB00h, result byte AL
  uint8_t al_f002 = 0;   // DOS call 0F002h
  uint8_t al_dc00 = 0;   // DOS call 0DC00h
  uint16_t bx_ea01 = 0;  // DOS call 0EA01h, BX afterwards (0 on entry)
  uint16_t vector_7f_segment = 0;
  uint16_t vector_67_segment = 0;
  bool cdos_query_fails = true;   // IOCTL 4451h sets carry
  uint8_t cdos_version_code = 0;  // AL of 4451h when it answers
  uint16_t ax_ee00 = 0;           // NetWare connection number (DOS call 0EE00h)
  uint8_t al_int7f_0300 = 0;      // console number of the 7Fh host
  uint8_t al_int_e0_99 = 0;       // console number of Concurrent DOS
};

// Local broken-down date and time.
struct LocalTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

using SignalHandler = void (*)(int);

class DosSystem {
 public:
  virtual ~DosSystem() = default;
  virtual DosVersion dos_version() = 0;
  virtual HostAnswers host_answers() = 0;
  // DOS call 5E00h: the machine name (up to 15 characters), empty when none.
  virtual std::string machine_name() = 0;
  virtual std::optional<std::string> get_env(const char* name) = 0;
  // Replaces the process; returns only on failure, with the error number.
  virtual int exec(const std::string& path, const std::vector<std::string>& argv) = 0;
  // Routes the run-time signals 1 to 22 as the shell asks: ignored, to the handler,
  // or back to the default.
  virtual void signal_ignore(int signal_number) = 0;
  virtual void signal_route(int signal_number, SignalHandler handler) = 0;
  virtual void signal_default(int signal_number) = 0;
  virtual LocalTime local_time() = 0;
  // Gives the processor away for a while (a station waiting for another).
  virtual void sleep_ms(int milliseconds) = 0;
  // Ends the process (after the terminal was restored).
  [[noreturn]] virtual void exit_process(int status) = 0;
};

// The implementation in use: Linux unless a test installed a fake.
DosSystem& dos();
// Installs an implementation (nullptr restores Linux). Tests only.
void set_dos_system(DosSystem* system);

// The run-time library's last error number, as the shell reports it ("errno:%d:").
int last_errno();

}  // namespace platform
