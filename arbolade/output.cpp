#include "arbolade/output.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

namespace {

// Waits until `fd` takes more bytes; 0, or the errno of a failed poll. A descriptor whose reader
// has gone counts as ready, so that the write which follows reports it.
int waitUntilWritable(int fd) {
  pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      if (const int error = waitUntilWritable(fd); error != 0) return error;
      continue;
    }
    // Taking nothing of a non-empty line is no progress: report a full device rather than loop.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int writeLine(std::string_view line) { return writeAll(STDOUT_FILENO, line); }

bool stdoutCanLoseReader() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

int stdoutReaderGone() {
  // With no events asked for, poll still reports POLLERR, which a pipe's write end shows once
  // every reader has gone, and POLLHUP, which a stream socket shows once its peer has closed; a
  // socket shows POLLERR too while it holds an error.
  pollfd gone{.fd = STDOUT_FILENO, .events = 0, .revents = 0};
  if (::poll(&gone, 1, 0) <= 0 || (gone.revents & (POLLERR | POLLHUP)) == 0) return 0;
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(STDOUT_FILENO, SOL_SOCKET, SO_TYPE, &type, &length) != 0) {
    // A pipe, whose next write would raise SIGPIPE and fail with EPIPE; a write of no bytes
    // would not, since a pipe takes it without looking at its readers.
    ::raise(SIGPIPE);
    return EPIPE;
  }
  // A stream socket: a send of no bytes meets just what the next write would (SIGPIPE and
  // EPIPE, or an error the socket holds, such as ECONNRESET) and sends nothing. On any other
  // kind of socket it would send an empty message, so those are left to their writes.
  if (type != SOCK_STREAM) return 0;
  if (::send(STDOUT_FILENO, "", 0, 0) < 0) return errno;
  return 0;
}
