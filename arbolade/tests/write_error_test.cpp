// Standard output that cannot be written: each failure ends the run with one line on standard
// error and status 1, never with a signal or in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"
#include "tests/support/injected_write_faults.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kEightDescending = {"8", "7", "6", "5", "4", "3", "2", "1"};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteErrorTest, IsReportedWithStatusOne) {
  // clang-format off
  const std::vector<std::vector<std::string>> cases = {
      {"3", "1", "2"},
      {},  // only the summary line
  };
  // clang-format on
  for (const auto& args : cases) {
    ChildOptions options;
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = "/dev/full";
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "arbolade: write error: No space left on device\n");
  }
}

TEST(WriteErrorTest, AFileAtItsSizeLimitKeepsWhatItTookAndIsReported) {
  // Under RLIMIT_FSIZE a write that would pass the limit takes what fits, and the next fails;
  // left at its default action, SIGXFSZ would end the process with no message instead. The
  // start of the output stays in the file, cut where the limit falls, as on a device that fills.
  const ChildOutcome whole = runArbolade(kEightDescending);
  ASSERT_EQ(whole.exitStatus, 0);
  ASSERT_GT(whole.out.size(), 1000U);
  const std::string file =
      ::testing::TempDir() + "arbolade_file_size_limit_" + std::to_string(::getpid());
  // clang-format off
  const std::size_t limits[] = {0, 1, 1000};  // no byte, one byte of the first line, and 20 lines and part of the 21st
  // clang-format on
  for (const std::size_t limit : limits) {
    ChildOptions options;
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = file;
    options.fileSizeLimit = limit;
    const ChildOutcome run = runArbolade(kEightDescending, options);
    EXPECT_EQ(run.signal, 0) << limit;
    EXPECT_EQ(run.exitStatus, 1) << limit;
    EXPECT_EQ(run.err, "arbolade: write error: File too large\n") << limit;
    EXPECT_EQ(readFile(file), whole.out.substr(0, limit)) << limit;
  }
  std::remove(file.c_str());
}

TEST(WriteErrorTest, AStandardOutputNotOpenForWritingIsReported) {
  // The read end of a pipe whose write end has gone. With 3 1 2 the first line meets it; in
  // the order 1 to 10 the first max-heap comes late, so the first look for a gone reader does,
  // and it must report what the write would, not end the process through SIGPIPE. In the order
  // 1 to 14 the first max-heap comes 13! arrangements in, minutes away: only the look can end
  // the run within the time limit.
  // clang-format off
  const std::vector<std::vector<std::string>> cases = {
      {"3", "1", "2"},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
  };
  // clang-format on
  for (const auto& args : cases) {
    ChildOptions options;
    options.stdoutKind = StdoutKind::ReadEndOfPipe;
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(args, options);
    const std::string where = ::testing::PrintToString(args);
    EXPECT_FALSE(run.timedOut) << where;
    EXPECT_EQ(run.signal, 0) << where;
    EXPECT_EQ(run.exitStatus, 1) << where;
    EXPECT_EQ(run.err, "arbolade: write error: Bad file descriptor\n") << where;
  }
}

TEST(WriteErrorTest, ADatagramSocketsOwnErrorIsReported) {
  // A UDP socket whose peer's port is unreachable sends the first line, then holds the ICMP error
  // that comes back (ECONNREFUSED). In this order the next line comes 363,480 arrangements later,
  // so looks for a gone reader come first; whichever meets the error must report it as it is.
  if (!canMakeStdout(StdoutKind::UdpSocketToNoOne)) {
    GTEST_SKIP() << "the loopback interface is down (a network namespace of its own?)";
  }
  ChildOptions options;
  options.stdoutKind = StdoutKind::UdpSocketToNoOne;
  options.timeLimit = 60s;
  const ChildOutcome run = runArbolade({"7", "7", "7", "7", "7", "7", "7", "7", "7", "1"}, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "arbolade: write error: Connection refused\n");
}

// Faults that only the kernel can give, in the table both programs share.
INSTANTIATE_TEST_SUITE_P(Arbolade, InjectedWriteFaultTest,
                         ::testing::Values(WritingRun{
                             "arbolade",
                             {ARBOLADE_PATH, "3", "1", "2"},
                             "(3 (1) (2))\t[3 1 2]\n(3 (2) (1))\t[3 2 1]\n2 heaps possible\n",
                             kArboladeRunLimit}));

}  // namespace
