// Running a command with captured output (see harness_command.h).
#include "tests/e2e/harness_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace e2e {
namespace {

// Descriptors of the parent's side, closed on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { close(); }
  void close() {
    if (fd >= 0) ::close(fd);
    // The -1 makes a second close harmless, so the destructor can follow an explicit close().
    fd = -1;
  }
};

void make_pipe(Descriptor& read_end, Descriptor& write_end) {
  int ends[2];
  // O_CLOEXEC keeps the ends out of other programs started meanwhile; a stray copy of a write end
  // would hold back the end of file.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  read_end.fd = ends[0];
  write_end.fd = ends[1];
}

// Reads what is there into text; closes the descriptor at its end.
void drain_into(Descriptor& source, std::string& text) {
  char buffer[65536];
  // One read per call: the pipe is blocking, so a second read without a new poll() could hang past
  // the deadline.
  ssize_t got = ::read(source.fd, buffer, sizeof buffer);
  if (got > 0) {
    text.append(buffer, static_cast<size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    source.close();
  }
}

}  // namespace

CommandResult run_command(const ProcessSpec& spec, const CommandOptions& options) {
  Descriptor out_read, out_write, err_read, err_write, in_parent, in_child;
  make_pipe(out_read, out_write);
  make_pipe(err_read, err_write);
  if (options.stdin_fd < 0) {
    // A socket rather than a pipe, so that writing to a command that stopped reading
    // fails with EPIPE instead of raising SIGPIPE in the test.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    in_parent.fd = ends[0];
    in_child.fd = ends[1];
    ::fcntl(in_parent.fd, F_SETFL, O_NONBLOCK);
  }

  ChildFds fds{options.stdin_fd >= 0 ? options.stdin_fd : in_child.fd, out_write.fd, err_write.fd};
  pid_t pid = start_process(spec, fds);
  // The parent must drop its write ends, or the pipes would not reach end of file when the command
  // exits.
  out_write.close();
  err_write.close();
  in_child.close();
  ::shutdown(in_parent.fd, options.input.empty() ? SHUT_RDWR : SHUT_RD);

  CommandResult result;
  size_t input_sent = 0;
  auto deadline = std::chrono::steady_clock::now() + options.timeout;
  // Runs until both outputs are closed or the time is up, serving input and output together so
  // that neither side blocks on a full buffer.
  while (out_read.fd >= 0 || err_read.fd >= 0) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    bool sending = in_parent.fd >= 0 && input_sent < options.input.size();
    // poll() skips negative descriptors, so a closed output or finished input simply drops out.
    pollfd watched[3] = {
        {out_read.fd, POLLIN, 0}, {err_read.fd, POLLIN, 0}, {sending ? in_parent.fd : -1, POLLOUT, 0}};
    if (::poll(watched, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    // Any event counts, not just POLLIN: a hang-up without data must also lead to the read that
    // finds the end.
    if (watched[0].revents != 0) drain_into(out_read, result.out);
    if (watched[1].revents != 0) drain_into(err_read, result.err);
    if (watched[2].revents != 0) {
      ssize_t sent = ::send(in_parent.fd, options.input.data() + input_sent,
                            options.input.size() - input_sent, MSG_NOSIGNAL);
      if (sent > 0) input_sent += static_cast<size_t>(sent);
      if ((sent < 0 && errno != EAGAIN && errno != EINTR) || input_sent == options.input.size()) {
        // Closing after the last byte gives the command its end of input.
        in_parent.close();
      }
    }
  }
  in_parent.close();

  // The command may close its outputs and keep running, so its exit gets only what remains of the
  // same timeout, and it is killed after that.
  auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
  std::optional<ExitStatus> status = wait_process(pid, std::max(left, milliseconds(0)));
  result.timed_out = !status;
  result.status = status ? *status : kill_process(pid);
  return result;
}

}  // namespace e2e
