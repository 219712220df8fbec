// arbolade under limits on its address space: wherever memory runs out (the arguments, the
// producer's stack, its copies, the seen set, a line), the run ends with one line on standard
// error and status 1, after whole lines only; it never aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"
#include "tests/support/address_sanitizer.h"

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr std::size_t kGiB = 1024 * kMiB;
// The highest limit tried: 16 GiB, or 2 GiB where size_t has 32 bits, so that it never wraps.
constexpr auto kHighestLimit = static_cast<std::size_t>(std::min<std::uint64_t>(
    std::uint64_t{16} * kGiB, std::numeric_limits<std::size_t>::max() / 2 + 1));

ChildOptions limitedTo(std::size_t bytes) {
  ChildOptions options;
  options.addressSpaceLimit = bytes;
  // The first line is all that the sweep looks at; the run is ended by SIGPIPE after it.
  options.closeAfterLines = 1;
  return options;
}

// The lowest limit in [low, high] at which `holds` is true, to within `resolution`; `holds` is
// taken to be true at `high`.
std::size_t lowestLimitWhere(std::size_t low, std::size_t high, std::size_t resolution,
                             const std::function<bool(std::size_t)>& holds) {
  while (high - low > resolution) {
    const std::size_t middle = low + (high - low) / 2;
    (holds(middle) ? high : low) = middle;
  }
  return high;
}

TEST(OutOfMemoryTest, EveryLimitGivesTheMessageOrTheFirstLineNeverAnAbort) {
#if TESTS_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow memory";
#endif
  // 100000 descending values: the producer's stack is about 100 MB, each copy 800 KB, and the
  // first arrangement is a heap whose line is 1.1 MB.
  std::vector<std::string> args;
  for (int v = 100000; v >= 1; --v) args.push_back(std::to_string(v));
  const ChildOutcome reference = runArbolade(args, limitedTo(0));
  ASSERT_EQ(reference.signal, SIGPIPE);
  ASSERT_TRUE(reference.out.ends_with("]\n"));
  const std::string& firstLine = reference.out;

  // What arbolade itself may end with: the message after nothing or after the whole first line,
  // or the first line and then SIGPIPE once the reader has gone.
  const auto ranItsCourse = [&](const ChildOutcome& run) {
    const bool wholeLines = run.out.empty() || run.out == firstLine;
    return (run.exitStatus == 1 && run.err == "arbolade: out of memory\n" && wholeLines) ||
           (run.signal == SIGPIPE && run.err.empty() && run.out == firstLine);
  };
  // Below some limit the program never gets to run: the kernel refuses the exec, or the dynamic
  // loader cannot map the libraries and exits with 127 and a message of its own. Where that
  // limit lies varies by a few pages from run to run, with the layout of the address space.
  const auto neverStarted = [](const ChildOutcome& run) {
    return run.out.empty() &&
           (run.execError != 0 || (run.exitStatus == 127 && !run.err.starts_with("arbolade:")));
  };

  std::size_t high = 64 * kMiB;
  while (runArbolade(args, limitedTo(high)).signal != SIGPIPE) {
    ASSERT_LT(high, kHighestLimit) << "the first line never came under any limit";
    high *= 2;
  }
  // Where the program first runs, and where its first line first comes out.
  const std::size_t starts = lowestLimitWhere(0, high, 4 * kKiB, [&](std::size_t limit) {
    return !neverStarted(runArbolade(args, limitedTo(limit)));
  });
  const std::size_t prints = lowestLimitWhere(starts, high, 4 * kKiB, [&](std::size_t limit) {
    return runArbolade(args, limitedTo(limit)).signal == SIGPIPE;
  });

  // Finely at the lower edge, where the runtime's own allocations and the arguments' lie;
  // coarsely where the producer's stack is refused; and at the upper edge closely enough to meet
  // every allocation of more than a few pages there: the producer's copies (800 KB each) and the
  // main task's texts.
  std::vector<std::size_t> limits;
  for (std::size_t limit = starts - 64 * kKiB; limit < starts + 512 * kKiB; limit += 8 * kKiB) {
    limits.push_back(limit);
  }
  for (std::size_t limit = starts; limit < prints; limit += 4 * kMiB) limits.push_back(limit);
  for (std::size_t limit = prints - 8 * kMiB; limit < prints + 128 * kKiB; limit += 128 * kKiB) {
    limits.push_back(limit);
  }
  std::size_t messages = 0;
  std::size_t failures = 0;
  for (const std::size_t limit : limits) {
    const ChildOutcome run = runArbolade(args, limitedTo(limit));
    // Each run has a time limit; one that never ends stops the sweep, which would take as long
    // again at every limit after it.
    ASSERT_FALSE(run.timedOut) << "under a limit of " << limit / kKiB << " KiB the run never ended";
    if (run.exitStatus == 1) ++messages;
    if (neverStarted(run) || ranItsCourse(run)) continue;
    ADD_FAILURE() << "under a limit of " << limit / kKiB << " KiB: status " << run.exitStatus
                  << ", signal " << run.signal << ", " << run.out.size()
                  << " bytes out, standard error: " << run.err;
    if (++failures == 10) break;
  }
  EXPECT_GT(messages, 0U) << "no limit made memory run out";
}

}  // namespace
