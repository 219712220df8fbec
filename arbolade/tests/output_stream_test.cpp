// How arbolade's output meets its reader: lines as they are formed, a reader that leaves (even
// while no line is due), a slow reader on a non-blocking pipe, a device that fails, and a list
// long enough to nest deeply.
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
  return options;
}

TEST(OutputStreamTest, LinesStreamAndAGoneReaderEndsTheRun) {
  // 13! arrangements would take minutes; the first is a heap, and its line arrives at once. The
  // process must then end through SIGPIPE at its next line, not run on.
  const ChildOutcome run = runArbolade(descending(13), readingOneLine());
  EXPECT_EQ(run.out,
            "(13 (12 (10 (6) (5)) (9 (4) (3))) (11 (8 (2) (1)) (7)))\t"
            "[13 12 11 10 9 8 7 6 5 4 3 2 1]\n");
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST(OutputStreamTest, AReaderThatLeavesEndsTheRunWhileNoLineIsDue) {
  // Twenty equal values: after the first arrangement every one is a repeat, so no line ever
  // follows, and 20! arrangements would take thousands of years. The run must still end soon
  // after the reader has gone, as its next write would have ended it.
  const std::vector<std::string> sevens(20, "7");
  const std::string firstLine =
      "(7 (7 (7 (7 (7) (7)) (7 (7) (7))) (7 (7 (7)) (7))) (7 (7 (7) (7)) (7 (7) (7))))\t"
      "[7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7]\n";
  const struct {
    const char* name;
    StdoutKind stdoutKind;
    SigpipeAction sigpipe;
    int wantSignal;
    int wantExitStatus;
    std::string wantErr;
  } cases[] = {
      {"pipe", StdoutKind::Pipe, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"pipe, SIGPIPE ignored", StdoutKind::Pipe, SigpipeAction::Ignored, 0, 1,
       "arbolade: write error: Broken pipe\n"},
      {"pipe, SIGPIPE blocked", StdoutKind::Pipe, SigpipeAction::Blocked, 0, 1,
       "arbolade: write error: Broken pipe\n"},
      // A stream socket whose peer has closed shows POLLHUP rather than POLLERR.
      {"socket", StdoutKind::Socket, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"socket, SIGPIPE ignored", StdoutKind::Socket, SigpipeAction::Ignored, 0, 1,
       "arbolade: write error: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    ChildOptions options = readingOneLine();
    options.stdoutKind = c.stdoutKind;
    options.sigpipe = c.sigpipe;
    // Generous, for sanitizer builds on a busy machine; a release build ends in milliseconds.
    options.timeLimit = 120s;
    const ChildOutcome run = runArbolade(sevens, options);
    const std::string where = c.name;
    EXPECT_FALSE(run.timedOut) << where;
    EXPECT_EQ(run.out, firstLine) << where;
    EXPECT_EQ(run.signal, c.wantSignal) << where;
    EXPECT_EQ(run.exitStatus, c.wantExitStatus) << where;
    EXPECT_EQ(run.err, c.wantErr) << where;
  }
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
  const ChildOutcome run = runArbolade(args, options);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out.size(), blocking.out.size());
  EXPECT_TRUE(run.out == blocking.out) << "the output differs from a blocking run's";
}

TEST(OutputStreamTest, WriteErrorIsReportedWithStatusOne) {
  const std::vector<std::vector<std::string>> cases = {{"3", "1", "2"}, {}};
  for (const auto& args : cases) {
    ChildOptions options;
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = "/dev/full";
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "arbolade: write error: No space left on device\n");
  }
}

TEST(OutputStreamTest, LongArgumentListRunsWithoutCrashing) {
  // The producer nests once per value: 100000 levels before the first list is sent.
  const int n = 100000;
  const ChildOutcome run = runArbolade(descending(n), readingOneLine());
  std::string listText = "[";
  for (int v = n; v >= 1; --v) listText += std::to_string(v) + (v > 1 ? " " : "]\n");
  ASSERT_GT(run.out.size(), listText.size());
  EXPECT_EQ(run.out.substr(0, 22), "(100000 (99999 (99997 ");
  EXPECT_EQ(run.out.substr(run.out.size() - listText.size() - 2), ")\t" + listText);
  EXPECT_EQ(run.signal, SIGPIPE);
}

}  // namespace
