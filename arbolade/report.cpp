// Twin of soundex/report.cpp (the programs share no code; scripts/lint keeps the pair alike).
#include "arbolade/report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "arbolade/write_all.h"

namespace {

// Heap memory set aside at startup and freed when operator new first fails, so that handling the
// failure has some to draw on.
constexpr std::size_t kHeldBackBytes = std::size_t{16} * 1024;
void* heldBack = nullptr;

void giveBackAndThrow() {
  // The exchange leaves null behind, so a later failed allocation frees nothing twice.
  std::free(std::exchange(heldBack, nullptr));
  // Returning instead would make operator new try again, without end once the reserve is spent.
  throw std::bad_alloc();
}

}  // namespace

bool prepareReports() {
  // A write past the file size limit then fails with EFBIG instead of ending the process.
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
  endBetweenTextsOnly();
  heldBack = std::malloc(kHeldBackBytes);
  if (heldBack == nullptr) return false;
  std::set_new_handler(giveBackAndThrow);
  return true;
}

void report(const char* what, const char* detail) {
  char line[512];
  const int length = detail == nullptr
                         ? std::snprintf(line, sizeof line, "arbolade: %s\n", what)
                         : std::snprintf(line, sizeof line, "arbolade: %s: %s\n", what, detail);
  if (length <= 0) return;
  // snprintf returns the untruncated length: for 600, only the 511 characters that fit are
  // written.
  const std::size_t size = std::min(sizeof line - 1, static_cast<std::size_t>(length));
  static_cast<void>(writeAll(STDERR_FILENO, std::string_view(line, size)));
}

void reportWriteError(int error) {
  if (error == ENOMEM) {
    report("out of memory");
  } else {
    report("write error", std::strerror(error));
  }
}
