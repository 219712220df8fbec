#include "tests/support/injected_write_faults.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fault_injection.h"

namespace {

enum class WantOut : std::uint8_t { Nothing, AllButTheFirstByte };

struct InjectedWriteFault {
  const char* name;
  std::vector<std::string> injections;  // as strace's -e inject= takes them
  bool nonBlockingStdout;
  WantOut wantOut;
  int wantExitStatus;
  std::string wantMessage;  // the standard error after "PROGRAM: "; empty for none
};

// A full non-blocking output (EAGAIN) whose wait for room fails for want of kernel memory
// (ENOMEM) is out of memory. How much of a line one write takes is the kernel's to say: the rest
// must follow a short write, and a write that takes nothing must be reported, as a full device
// is, not retried for ever or passed over.
// clang-format off
const InjectedWriteFault kInjectedWriteFaults[] = {
    {"a wait that runs out of memory", {"write:error=EAGAIN:when=1", "poll:error=ENOMEM"}, true, WantOut::Nothing, 1, "out of memory\n"},
    {"a short write", {"write:retval=1:when=1"}, false, WantOut::AllButTheFirstByte, 0, ""},  // the byte said to be taken is never written
    {"a write that takes nothing", {"write:retval=0:when=1"}, false, WantOut::Nothing, 1, "write error: No space left on device\n"},
};
// clang-format on

TEST_P(InjectedWriteFaultTest, IsCompletedOrReported) {
  const WritingRun& writing = GetParam();
  for (const InjectedWriteFault& c : kInjectedWriteFaults) {
    std::string whyNot;
    const std::vector<std::string> argv = underStrace(writing.argv, c.injections, whyNot);
    if (argv.empty()) GTEST_SKIP() << whyNot;
    ChildOptions options;
    options.nonBlockingStdout = c.nonBlockingStdout;
    options.timeLimit = writing.timeLimit;
    const ChildOutcome run = runChild(argv, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.out, c.wantOut == WantOut::Nothing ? "" : writing.output.substr(1)) << c.name;
    EXPECT_EQ(run.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(run.err, c.wantMessage.empty() ? "" : writing.program + ": " + c.wantMessage)
        << c.name;
  }
}

}  // namespace
