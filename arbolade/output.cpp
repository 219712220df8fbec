#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void failWrite(int error) {
  const std::string message = std::string("arbolade: write error: ") + std::strerror(error) + "\n";
  // Nothing more can be done if standard error fails as well.
  [[maybe_unused]] const ssize_t ignored = ::write(2, message.data(), message.size());
  std::exit(1);
}

}  // namespace

void writeLine(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = ::write(1, line.data(), line.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      failWrite(errno);
    }
    // Taking nothing of a non-empty line is no progress: report a full device rather than loop.
    if (written == 0) failWrite(ENOSPC);
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}
