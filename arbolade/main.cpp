// arbolade: prints every distinct arrangement of its integer arguments that is a max-heap, as tree
// text and list text, then how many there were.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "arbolade/enumerator.h"
#include "arbolade/exit_status.h"
#include "arbolade/integer_argument.h"
#include "arbolade/output.h"

namespace {

// A thrown exception is stored on the heap or, when that is full, in an emergency pool that the
// C++ runtime sets aside as the process starts. Under a tight limit on address space the pool
// itself may be missing, and throwing std::bad_alloc would then end the process in
// std::terminate. So a small block is held back from the start and given back just before
// std::bad_alloc is thrown, to store the exception in; when even that block cannot be had,
// nothing could be thrown, and main reports the lack at once.
constexpr std::size_t kHeldBackBytes = std::size_t{16} * 1024;
void* heldBack = nullptr;

void giveBackAndThrow() {
  std::free(std::exchange(heldBack, nullptr));
  throw std::bad_alloc();
}

// Writes "arbolade: WHAT\n" or "arbolade: WHAT: DETAIL\n" to standard error in one write.
// Nothing is allocated, so this works when memory has run out. Should standard error fail as
// well, nothing more can be said; the exit status still tells.
void report(const char* what, const char* detail = nullptr) {
  char line[512];
  const int length = detail == nullptr
                         ? std::snprintf(line, sizeof line, "arbolade: %s\n", what)
                         : std::snprintf(line, sizeof line, "arbolade: %s: %s\n", what, detail);
  if (length <= 0) return;
  const std::size_t size = std::min(sizeof line - 1, static_cast<std::size_t>(length));
  static_cast<void>(writeAll(STDERR_FILENO, std::string_view(line, size)));
}

}  // namespace

int main(int argc, char** argv) {
  heldBack = std::malloc(kHeldBackBytes);
  if (heldBack == nullptr) {
    report("out of memory");
    return kExitFailure;
  }
  std::set_new_handler(giveBackAndThrow);
  try {
    const bool watchReader = stdoutCanLoseReader();
    const RunResult run = enumerateHeaps(readIntegers(argc, argv),
                                         {writeLine, watchReader ? stdoutReaderGone : nullptr});
    if (run.writeError != 0) {
      report("write error", std::strerror(run.writeError));
      return kExitFailure;
    }
  } catch (const std::bad_alloc&) {
    report("out of memory");
    return kExitFailure;
  } catch (const std::exception& error) {
    report(error.what());
    return kExitFailure;
  }
  return kExitSuccess;
}
