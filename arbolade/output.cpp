#include "arbolade/output.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "arbolade/write_all.h"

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
