// The memory of a run: each arrangement is a fresh list that the main task frees before the next,
// so what a run holds grows only with the lines it prints, never with the arrangements it goes
// through.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"
#include "tests/support/address_sanitizer.h"

namespace {

using namespace std::chrono_literals;

ChildOutcome runToDevNull(int n) {
  std::vector<std::string> args;
  for (int v = n; v >= 1; --v) args.push_back(std::to_string(v));
  ChildOptions options;
  options.stdoutKind = StdoutKind::Path;
  options.stdoutPath = "/dev/null";
  options.timeLimit = 60s;
  return runArbolade(args, options);
}

TEST(LongRunMemoryTest, StaysFlatWhileTheArrangementsGoBy) {
#if TESTS_ASAN
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so its peak grows anyway";
#endif
  // 5 values give 120 arrangements, 10 give 3.6 million of 80 bytes each, and 3360 lines. A list
  // kept, or a block lost, at each arrangement would add hundreds of megabytes.
  constexpr std::size_t kAllowedGrowthKiB = std::size_t{16} * 1024;
  const ChildOutcome small = runToDevNull(5);
  const ChildOutcome large = runToDevNull(10);
  ASSERT_EQ(small.exitStatus, 0);
  ASSERT_EQ(large.exitStatus, 0);
  EXPECT_LT(large.peakMemoryKiB, small.peakMemoryKiB + kAllowedGrowthKiB)
      << "peak of 10 values " << large.peakMemoryKiB << " KiB, of 5 values " << small.peakMemoryKiB
      << " KiB";
}

}  // namespace
