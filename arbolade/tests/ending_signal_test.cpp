// A run ended from outside, by SIGTERM (kill, timeout), SIGINT (^C), SIGHUP (a hang-up), SIGQUIT
// (^\) or another signal meant to end a program: it ends by that signal, as a shell expects, and
// never in the middle of a line. A signal that it was started with ignored stays ignored.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"

namespace {

using namespace std::chrono_literals;

struct EndingSignal {
  const char* name;
  int signal;
};

// Every signal that arbolade's page lists as one that keeps each line whole.
constexpr EndingSignal kEndingSignals[] = {
    {"SIGTERM", SIGTERM},     {"SIGINT", SIGINT},   {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT},
    {"SIGALRM", SIGALRM},     {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGXCPU", SIGXCPU},
    {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
};

std::vector<std::string> descending(int from) {
  std::vector<std::string> args;
  for (int v = from; v >= 1; --v) args.push_back(std::to_string(v));
  return args;
}

TEST(EndingSignalTest, ALineBeingWrittenIsFinishedFirst) {
  // 3000 descending values: the first line, about 35 KB, is due at once, into a pipe of one page.
  // The signal comes when the reader holds 1 KB of it, so the write is waiting for room in the
  // middle of the line (in the write itself, or in the wait for room on a non-blocking pipe); a
  // signal left at its default action would end it there. The line must come whole, and then the
  // signal end the run, before any other line.
  const std::vector<std::string> args = descending(3000);
  ChildOptions once;
  once.closeAfterLines = 1;
  once.timeLimit = 60s;
  const std::string firstLine = runArbolade(args, once).out;
  ASSERT_GT(firstLine.size(), 8 * 4096U);
  for (const bool nonBlocking : {false, true}) {
    for (const EndingSignal& s : kEndingSignals) {
      const std::string where = std::string(s.name) + (nonBlocking ? ", non-blocking pipe" : "");
      ChildOptions options;
      options.pipeCapacity = 4096;
      options.nonBlockingStdout = nonBlocking;
      options.readBytes = 1024;
      options.signal = s.signal;
      options.signalAfterBytes = 1024;
      // The reader takes nothing for a while before the signal and after it: far longer than the
      // run takes to wait again, and than the signal takes to reach that wait.
      options.signalDelay = 10ms;
      // Twenty runs of 60 s fit the test's TIMEOUT; each ends in milliseconds.
      options.timeLimit = 60s;
      const ChildOutcome run = runArbolade(args, options);
      EXPECT_FALSE(run.timedOut) << where;
      EXPECT_EQ(run.signal, s.signal) << where;
      EXPECT_EQ(programsOwnErrors(run.err), "") << where;
      EXPECT_EQ(run.out.size(), firstLine.size()) << where;
      EXPECT_TRUE(run.out == firstLine) << where << ": the output is not the first line, whole";
    }
  }
}

TEST(EndingSignalTest, ALineNotBegunWhileNobodyReadsIsLeftOut) {
  // 13 descending values: lines of about 90 bytes, due all the time, into a pipe of one page. The
  // reader takes 2 KB of them and then nothing more, while holding its end open; the pipe stays
  // full, and the next line waits for room, unbegun. The signal comes well after that: it must
  // end the run there, the line left out, rather than the write being taken up again to wait for
  // a reader that never comes (until it leaves, and SIGPIPE ends the run). A signal at its
  // default action would end the run there too, so the signals of the test above are not needed
  // here; two stand for them.
  for (const EndingSignal& s : {EndingSignal{"SIGTERM", SIGTERM}, EndingSignal{"SIGINT", SIGINT}}) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.closeAfterBytes = 2048;
    options.stayAfterLines = 10s;
    options.signal = s.signal;
    options.signalAfterBytes = 2048;
    // Far longer than the run takes to fill the pipe, under the sanitizers too. Were the signal
    // to come sooner, between two lines, it would end the run all the same.
    options.signalDelay = 100ms;
    // Each run ends a moment after the signal.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(descending(13), options);
    EXPECT_FALSE(run.timedOut) << s.name;
    EXPECT_EQ(run.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(run.err), "") << s.name;
    EXPECT_EQ(run.out.size(), 2048U) << s.name;
  }
}

TEST(EndingSignalTest, ASignalThatStartedIgnoredStaysIgnored) {
  // As nohup(1) leaves SIGHUP, and a shell leaves SIGINT and SIGQUIT for a command run in the
  // background. The signal comes in the middle of the first line, as above; the run must go on
  // to the second line, and then end through SIGPIPE when the reader leaves.
  const std::vector<std::string> args = descending(3000);
  ChildOptions twice;
  twice.closeAfterLines = 2;
  twice.timeLimit = 60s;
  const ChildOutcome reference = runArbolade(args, twice);
  ASSERT_EQ(reference.signal, SIGPIPE);
  for (const EndingSignal& s : kEndingSignals) {
    ChildOptions options = twice;
    options.pipeCapacity = 4096;
    options.readBytes = 1024;
    options.signal = s.signal;
    options.ignoredSignal = s.signal;
    options.signalAfterBytes = 1024;
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_FALSE(run.timedOut) << s.name;
    EXPECT_EQ(run.signal, SIGPIPE) << s.name;
    EXPECT_EQ(run.err, "") << s.name;
    EXPECT_TRUE(run.out == reference.out) << s.name << ": not the first two lines";
  }
}

TEST(EndingSignalTest, ASecondSignalEndsTheRunAtOnceUnlessItStartedIgnored) {
  // The first signal comes in the middle of the first line, as above, and a second one while the
  // line still waits for room: for a reader that no longer takes lines, the second ends the run
  // at once, the line cut. One that the run was started with ignored, as nohup(1) leaves SIGHUP,
  // stays ignored: the line comes whole, and the first signal ends the run.
  const std::vector<std::string> args = descending(3000);
  ChildOptions once;
  once.closeAfterLines = 1;
  once.timeLimit = 60s;
  const std::string firstLine = runArbolade(args, once).out;
  // clang-format off
  const struct {
    const char* name;
    int first;
    int second;
    int ignoredAtStart;
    int wantSignal;
    bool wantWhole;
  } cases[] = {
      {"SIGTERM, then SIGINT", SIGTERM, SIGINT, 0, SIGINT, false},
      {"SIGTERM, then a SIGHUP started ignored", SIGTERM, SIGHUP, SIGHUP, SIGTERM, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.readBytes = 1024;
    options.signal = c.first;
    options.thenSignal = c.second;
    options.ignoredSignal = c.ignoredAtStart;
    options.signalAfterBytes = 1024;
    // As above: the reader takes nothing from a while before the first signal until a while
    // after the second.
    options.signalDelay = 10ms;
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.signal, c.wantSignal) << c.name;
    EXPECT_EQ(programsOwnErrors(run.err), "") << c.name;
    if (c.wantWhole) {
      EXPECT_TRUE(run.out == firstLine) << c.name << ": the output is not the first line, whole";
    } else {
      EXPECT_TRUE(run.out.size() < firstLine.size() && firstLine.starts_with(run.out))
          << c.name << ": " << run.out.size() << " bytes, not the start of the first line";
    }
  }
}

TEST(EndingSignalTest, ARunWithNoLineDueEndsAtOnce) {
  // Twenty equal values: one line, then repeats for thousands of years. The signal, sent once
  // the line has come, must end the run by itself, not wait for a line.
  for (const EndingSignal& s : kEndingSignals) {
    ChildOptions options;
    options.signal = s.signal;
    options.signalAfterBytes = 1;
    // Ten runs of 60 s fit the test's TIMEOUT; each ends in milliseconds.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(std::vector<std::string>(20, "7"), options);
    EXPECT_FALSE(run.timedOut) << s.name;
    EXPECT_EQ(run.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(run.err), "") << s.name;
    EXPECT_TRUE(run.out.ends_with("\t[7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7]\n")) << s.name;
  }
}

}  // namespace
