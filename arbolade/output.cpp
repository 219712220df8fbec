#include "arbolade/output.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "arbolade/write_all.h"

namespace {

// For a socket of type `type` whose poll(2) shows its peer gone: the errno of what the next write
// would meet, having met its SIGPIPE too; 0 when a write might still go through.
int socketPeerGone(int type) {
  int domain = 0;
  socklen_t length = sizeof domain;
  const bool unixSeqpacket =
      type == SOCK_SEQPACKET &&
      ::getsockopt(STDOUT_FILENO, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 &&
      domain == AF_UNIX;
  // On a stream socket, and on a Unix-domain seqpacket socket that shows POLLHUP (its peer has
  // gone, or it can send no more), a send of no bytes meets just what the next write would
  // (SIGPIPE and EPIPE, EPIPE alone on a seqpacket socket, or an error the socket holds, such as
  // a TCP reset's ECONNRESET) and sends nothing; a Unix-domain peer that left data unread is met
  // as the writer meets it. On any other kind of socket it might send an empty message, so those
  // are left to their writes.
  if (type != SOCK_STREAM && !unixSeqpacket) return 0;
  if (::send(STDOUT_FILENO, "", 0, 0) < 0) return meetGoneReader(STDOUT_FILENO, errno);
  return 0;
}

}  // namespace

int writeLine(std::string_view line) { return writeAll(STDOUT_FILENO, line); }

bool stdoutCanLoseReader() {
  struct stat status = {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

int stdoutReaderGone() {
  // With no events asked for, poll still reports POLLERR, which a pipe's write end shows once
  // every reader has gone, and POLLHUP, which a stream or seqpacket socket shows once its peer
  // has closed and a pipe's read end once every writer has; a socket shows POLLERR too while it
  // holds an error.
  pollfd gone{.fd = STDOUT_FILENO, .events = 0, .revents = 0};
  if (::poll(&gone, 1, 0) <= 0 || (gone.revents & (POLLERR | POLLHUP)) == 0) return 0;
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(STDOUT_FILENO, SOL_SOCKET, SO_TYPE, &type, &length) == 0) {
    return socketPeerGone(type);
  }
  // A pipe. A write of no bytes meets what any write would on a descriptor not open for writing
  // (EBADF, for a pipe's read end), but not a gone reader: a pipe takes it without looking.
  if (::write(STDOUT_FILENO, "", 0) < 0) return errno;
  // The write end of a pipe whose readers have gone: the next write would raise SIGPIPE and fail
  // with EPIPE.
  ::raise(SIGPIPE);
  return EPIPE;
}
