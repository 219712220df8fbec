// How arbolade's output meets its reader: lines as they are formed, a reader that leaves at the
// next line, a slow reader on a non-blocking pipe (of short lines, and of a line longer than the
// pipe), and a list long enough to nest deeply.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> descending(int from) {
  std::vector<std::string> args;
  for (int v = from; v >= 1; --v) args.push_back(std::to_string(v));
  return args;
}

ChildOptions readingOneLine() {
  ChildOptions options;
  options.closeAfterLines = 1;
  // The run ends at its next line, in milliseconds even under the sanitizers.
  options.timeLimit = 60s;
  return options;
}

TEST(OutputStreamTest, LinesStreamAndAGoneReaderEndsTheRun) {
  // 13! arrangements would take minutes; the first is a heap, and its line arrives at once. The
  // process must then end through SIGPIPE at its next line, not run on.
  const ChildOutcome run = runArbolade(descending(13), readingOneLine());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out,
            "(13 (12 (10 (6) (5)) (9 (4) (3))) (11 (8 (2) (1)) (7)))\t"
            "[13 12 11 10 9 8 7 6 5 4 3 2 1]\n");
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST(OutputStreamTest, SlowReaderOnANonBlockingPipeGetsEveryByte) {
  // 3360 lines, about 170 KB: a pipe of one page fills dozens of times, and each time the
  // writer meets EAGAIN and must wait rather than give up.
  const std::vector<std::string> args = descending(10);
  const ChildOutcome blocking = runArbolade(args);
  ASSERT_EQ(blocking.exitStatus, 0);
  ASSERT_TRUE(blocking.out.ends_with("\n3360 heaps possible\n"));

  ChildOptions options;
  options.nonBlockingStdout = true;
  options.pipeCapacity = 4096;
  options.readPause = 2ms;
  options.readBytes = 1024;
  // About 170 reads, each after 2 ms: under a second, and a few under the sanitizers.
  options.timeLimit = 60s;
  const ChildOutcome run = runArbolade(args, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out.size(), blocking.out.size());
  EXPECT_TRUE(run.out == blocking.out) << "the output differs from a blocking run's";
}

TEST(OutputStreamTest, ALineLongerThanANonBlockingPipeArrivesWhole) {
  // 3000 descending values: the first line, about 35 KB, is due at once, into a pipe of one page
  // whose end is non-blocking. The system takes a part at a time (a write of more than PIPE_BUF
  // may be short), and the writer must go on from where each part ended.
  const std::vector<std::string> args = descending(3000);
  const ChildOutcome blocking = runArbolade(args, readingOneLine());
  ASSERT_EQ(blocking.signal, SIGPIPE);
  ASSERT_GT(blocking.out.size(), 8 * 4096U);

  ChildOptions options = readingOneLine();
  options.nonBlockingStdout = true;
  options.pipeCapacity = 4096;
  options.readPause = 1ms;
  options.readBytes = 1024;
  const ChildOutcome run = runArbolade(args, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.out.size(), blocking.out.size());
  EXPECT_TRUE(run.out == blocking.out) << "the line differs from a blocking run's";
}

TEST(OutputStreamTest, LongArgumentListRunsWithoutCrashing) {
  // The producer nests once per value: 100000 levels before the first list is sent.
  const int n = 100000;
  const ChildOutcome run = runArbolade(descending(n), readingOneLine());
  std::string listText = "[";
  for (int v = n; v >= 1; --v) listText += std::to_string(v) + (v > 1 ? " " : "]\n");
  EXPECT_FALSE(run.timedOut);
  ASSERT_GT(run.out.size(), listText.size());
  EXPECT_EQ(run.out.substr(0, 22), "(100000 (99999 (99997 ");
  EXPECT_EQ(run.out.substr(run.out.size() - listText.size() - 2), ")\t" + listText);
  EXPECT_EQ(run.signal, SIGPIPE);
}

}  // namespace
