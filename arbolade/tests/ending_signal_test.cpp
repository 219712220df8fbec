// A run ended from outside, by SIGTERM (kill, timeout), SIGINT (^C), SIGHUP (a hang-up) or SIGQUIT
// (^\): it ends by that signal, as a shell expects, and never in the middle of a line.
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

constexpr EndingSignal kEndingSignals[] = {
    {"SIGTERM", SIGTERM},
    {"SIGINT", SIGINT},
    {"SIGHUP", SIGHUP},
    {"SIGQUIT", SIGQUIT},
};

std::vector<std::string> descending(int from) {
  std::vector<std::string> args;
  for (int v = from; v >= 1; --v) args.push_back(std::to_string(v));
  return args;
}

TEST(EndingSignalTest, ALineBeingWrittenIsFinishedFirst) {
  // 3000 descending values: the first line, about 35 KB, is due at once, into a pipe of one page.
  // The signal comes when the reader holds 1 KB of it, so the write is waiting for room in the
  // middle of the line; a signal left at its default action would end it there. The line must
  // come whole, and then the signal end the run, before any other line.
  const std::vector<std::string> args = descending(3000);
  ChildOptions once;
  once.closeAfterLines = 1;
  once.timeLimit = 60s;
  const std::string firstLine = runArbolade(args, once).out;
  ASSERT_GT(firstLine.size(), 8 * 4096U);
  for (const EndingSignal& s : kEndingSignals) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.readBytes = 1024;
    options.signal = s.signal;
    options.signalAfterBytes = 1024;
    // Four runs of 60 s fit the test's TIMEOUT; each ends in milliseconds.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_FALSE(run.timedOut) << s.name;
    EXPECT_EQ(run.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(run.err), "") << s.name;
    EXPECT_EQ(run.out.size(), firstLine.size()) << s.name;
    EXPECT_TRUE(run.out == firstLine) << s.name << ": the output is not the first line, whole";
  }
}

TEST(EndingSignalTest, ARunWithNoLineDueEndsAtOnce) {
  // Twenty equal values: one line, then repeats for thousands of years. The signal, sent once
  // the line has come, must end the run by itself, not wait for a line.
  for (const EndingSignal& s : kEndingSignals) {
    ChildOptions options;
    options.signal = s.signal;
    options.signalAfterBytes = 1;
    // Four runs of 60 s fit the test's TIMEOUT; each ends in milliseconds.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(std::vector<std::string>(20, "7"), options);
    EXPECT_FALSE(run.timedOut) << s.name;
    EXPECT_EQ(run.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(run.err), "") << s.name;
    EXPECT_TRUE(run.out.ends_with("\t[7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7]\n")) << s.name;
  }
}

}  // namespace
