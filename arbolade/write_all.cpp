// Twin of soundex/write_all.cpp: the two programs share no code, so each keeps this copy, and
// scripts/lint fails when the two differ but for the program's name.
#include "arbolade/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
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
    // Taking nothing of a non-empty text is no progress: report a full device rather than loop.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}
