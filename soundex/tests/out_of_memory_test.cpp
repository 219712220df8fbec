// soundex under limits on its memory, on its address space (ulimit -v) and on its data (ulimit -d):
// wherever memory runs out, the run ends with the key or with one line on standard error and
// status 1; it never aborts, linked statically or dynamically.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "soundex/tests/run_soundex.h"
#include "soundex/tests/test_text.h"
#include "tests/support/address_sanitizer.h"

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr std::size_t kGiB = 1024 * kMiB;
// The highest limit tried: 4 GiB, or 2 GiB where size_t has 32 bits, so that it never wraps.
constexpr auto kHighestLimit = static_cast<std::size_t>(std::min<std::uint64_t>(
    std::uint64_t{4} * kGiB, std::numeric_limits<std::size_t>::max() / 2 + 1));

enum class Limit : std::uint8_t { AddressSpace, Data };

ChildOptions limitedTo(Limit kind, std::size_t bytes) {
  ChildOptions options;
  (kind == Limit::AddressSpace ? options.addressSpaceLimit : options.dataLimit) = bytes;
  return options;
}

// Runs soundex under every limit of this kind, 4 KiB apart, from one under which the key comes
// down to 64 KiB.
void expectTheKeyOrTheMessageUnderEveryLimit(Limit kind) {
  // The longest single argument Linux passes, 131071 bytes; the decoded name, its lower-cased
  // copy and the lists after it take a few megabytes.
  std::string name = "R";
  while (name.size() + 5 <= 131071) name += "obert";
  name.resize(131071, 'b');
  const std::string want = "\"r163\"\n";
  const auto under = [&](std::size_t limit) { return runSoundex({name}, limitedTo(kind, limit)); };
  const auto ranItsCourse = [&](const ChildOutcome& run) {
    return (run.exitStatus == 0 && run.out == want && run.err.empty()) ||
           (run.exitStatus == 1 && run.out.empty() && run.err == "soundex: out of memory\n");
  };
  // Below some limit the program never reaches main, and nothing of it has run: the kernel
  // refuses the exec or ends the process while it maps it; the dynamic loader cannot map the
  // libraries, or a static program's C library cannot set itself up, and either exits with 127
  // and a message of its own; or the C library's report of that failure itself dies by SIGSEGV
  // (glibc 2.36, when it cannot allocate its library search paths).
  const auto neverStarted = [](const ChildOutcome& run) {
    return run.out.empty() && !run.err.starts_with("soundex:") &&
           (run.execError != 0 || run.exitStatus == 127 || run.signal == SIGSEGV ||
            run.signal == SIGKILL);
  };

  std::size_t high = 4 * kMiB;
  while (under(high).exitStatus != 0) {
    ASSERT_LT(high, kHighestLimit) << "the key never came under any limit";
    high *= 2;
  }
  std::size_t starts = 0;  // the lowest limit at which the program has been seen to run
  std::size_t messages = 0;
  std::size_t failures = 0;
  std::vector<std::size_t> neverStartedAt;
  for (std::size_t limit = high; limit >= 64 * kKiB && failures < 10; limit -= 4 * kKiB) {
    const ChildOutcome run = under(limit);
    // Each run has a time limit; one that never ends stops the sweep, which would take as long
    // again at every limit after it.
    ASSERT_FALSE(run.timedOut) << "under a limit of " << limit / kKiB << " KiB the run never ended";
    if (ranItsCourse(run)) {
      starts = limit;
      if (run.exitStatus == 1) ++messages;
    } else if (neverStarted(run)) {
      neverStartedAt.push_back(limit);
    } else {
      ++failures;
      ADD_FAILURE() << "under a limit of " << limit / kKiB << " KiB: status " << run.exitStatus
                    << ", signal " << run.signal << ", standard output " << hexBytes(run.out)
                    << ", standard error: " << run.err;
    }
  }
  EXPECT_GT(messages, 0U) << "no limit made memory run out";
  // Once the program has run under some limit, it starts under every higher one, give or take
  // a few pages that the layout of the address space may move from run to run.
  for (const std::size_t limit : neverStartedAt) {
    EXPECT_LT(limit, starts + 64 * kKiB) << "did not start under " << limit / kKiB
                                         << " KiB, yet ran under " << starts / kKiB << " KiB";
  }
}

TEST(OutOfMemoryTest, EveryAddressSpaceLimitGivesTheKeyOrTheMessageNeverAnAbort) {
#if TESTS_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow memory";
#endif
  expectTheKeyOrTheMessageUnderEveryLimit(Limit::AddressSpace);
}

TEST(OutOfMemoryTest, EveryDataLimitGivesTheKeyOrTheMessageNeverAnAbort) {
#if TESTS_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, which count as data";
#endif
  expectTheKeyOrTheMessageUnderEveryLimit(Limit::Data);
}

}  // namespace
