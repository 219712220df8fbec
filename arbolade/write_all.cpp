// Twin of soundex/write_all.cpp (the programs share no code; scripts/lint keeps the pair alike).
#include "arbolade/write_all.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace {

// The signals that a user, a terminal or a supervisor sends to end a program (kill(1) and
// timeout(1), ^C and ^\, a hang-up, a CPU time limit, an alarm), all of which end the process
// at their default action. While one is held, the kernel cuts no write: it stops a write to a
// regular file at a page boundary, or a pipe's mid-way, only for a signal that is about to end
// the process.
constexpr std::array kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// Set by writeAll while it writes a text; read by the handler, so both are volatile
// sig_atomic_t, with signal fences to keep them in order with the writes.
volatile std::sig_atomic_t writing = 0;
// The ending signal that came during a text, to be raised once the text is whole; 0 for none.
volatile std::sig_atomic_t held = 0;
// Which of kEndingSignals have the handler; set before any handler is, and never again.
std::array<bool, kEndingSignals.size()> caught{};

void fence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

void holdOrEnd(int signal) {
  const int savedErrno = errno;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  static_cast<void>(::sigemptyset(&byDefault.sa_mask));
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (caught[i]) static_cast<void>(::sigaction(kEndingSignals[i], &byDefault, nullptr));
  }
  if (writing != 0) {
    held = signal;
  } else {
    // Blocked until the handler returns, and then delivered at its default action.
    static_cast<void>(::raise(signal));
  }
  errno = savedErrno;
}

// Waits until `fd` takes more bytes; 0, or the errno of a failed poll, EINTR included. A
// descriptor whose reader has gone counts as ready, so that the write which follows reports it.
int waitUntilWritable(int fd) {
  pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
  return ::poll(&ready, 1, -1) < 0 ? errno : 0;
}

// writeAll's loop. An interruption (EINTR) is retried, unless a signal is held and nothing of
// the text is written yet: the text is then left out whole, and the signal ends the process.
int writeWhole(int fd, std::string_view bytes) {
  const std::size_t size = bytes.size();
  const auto interrupted = [&] { return held != 0 && bytes.size() == size; };
  while (!bytes.empty()) {
    // A signal held before the first write ends the process before the text is begun, rather
    // than after a write that might wait for ever.
    if (interrupted()) return EINTR;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        if (interrupted()) return EINTR;
        continue;
      }
      if (errno != EAGAIN && errno != EWOULDBLOCK) return meetGoneReader(fd, errno);
      if (const int error = waitUntilWritable(fd); error != 0) {
        if (error != EINTR) return error;
        if (interrupted()) return EINTR;
      }
      continue;
    }
    // Taking nothing of a non-empty text is no progress: report a full device rather than loop.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int socketOption(int fd, int option) {
  int value = -1;
  socklen_t length = sizeof value;
  return ::getsockopt(fd, SOL_SOCKET, option, &value, &length) == 0 ? value : -1;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  writing = 1;
  fence();
  const int error = writeWhole(fd, bytes);
  fence();
  writing = 0;
  fence();
  // The handler has put every ending signal back to its default action, so this ends the process.
  if (const int signal = held; signal != 0) static_cast<void>(::raise(signal));
  return error;
}

int meetGoneReader(int fd, int error) {
  if (error != ECONNRESET || socketOption(fd, SO_DOMAIN) != AF_UNIX) return error;
  const int type = socketOption(fd, SO_TYPE);
  if (type != SOCK_STREAM && type != SOCK_SEQPACKET) return error;
  // Pending, not delivered, while SIGPIPE is blocked; nothing while it is ignored.
  if (type == SOCK_STREAM) static_cast<void>(::raise(SIGPIPE));
  return EPIPE;
}

void endBetweenTextsOnly() {
  struct sigaction holding = {};
  holding.sa_handler = holdOrEnd;
  // No SA_RESTART: a write that waits when the signal comes returns, so that a text not yet
  // begun is not begun. Each ending signal waits for the handler of another.
  static_cast<void>(::sigemptyset(&holding.sa_mask));
  for (const int signal : kEndingSignals) static_cast<void>(::sigaddset(&holding.sa_mask, signal));
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current = {};
    caught[i] = ::sigaction(kEndingSignals[i], nullptr, &current) == 0 &&
                current.sa_handler == SIG_DFL && (current.sa_flags & SA_SIGINFO) == 0;
  }
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (caught[i]) static_cast<void>(::sigaction(kEndingSignals[i], &holding, nullptr));
  }
}
