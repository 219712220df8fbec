// A reader of standard output that leaves while no line is due: on the outputs that arbolade
// watches (a pipe, a Unix-domain stream or seqpacket socket, a TCP connection that resets) the
// run still ends, as soon as the reader leaves or many looks into a silent run; on the others (a
// datagram socket, a TCP connection closed cleanly) it ends at the next line.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"

namespace {

using namespace std::chrono_literals;

// Twenty equal values: after the first arrangement every one is a repeat, so no line ever
// follows, and 20! arrangements would take thousands of years. A run ends only because it
// noticed the reader gone.
const std::vector<std::string> kSevens(20, "7");
const std::string kSevensLine =
    "(7 (7 (7 (7 (7) (7)) (7 (7) (7))) (7 (7 (7)) (7))) (7 (7 (7) (7)) (7 (7) (7))))\t"
    "[7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7]\n";
constexpr const char* kBrokenPipe = "arbolade: write error: Broken pipe\n";
constexpr const char* kReset = "arbolade: write error: Connection reset by peer\n";

struct LeavingCase {
  const char* name;
  StdoutKind stdoutKind;
  bool resetOnLeaving;
  SigpipeAction sigpipe;
  int wantSignal;
  int wantExitStatus;
  const char* wantErr;
};

// What the next write would meet. A seqpacket socket, unlike a stream, raises no SIGPIPE, and a
// reset connection fails the write with ECONNRESET, not EPIPE.
// clang-format off
const LeavingCase kLeavingCases[] = {
    {"pipe", StdoutKind::Pipe, false, SigpipeAction::Default, SIGPIPE, -1, ""},
    {"pipe, SIGPIPE ignored", StdoutKind::Pipe, false, SigpipeAction::Ignored, 0, 1, kBrokenPipe},
    {"pipe, SIGPIPE blocked", StdoutKind::Pipe, false, SigpipeAction::Blocked, 0, 1, kBrokenPipe},
    {"stream socket", StdoutKind::Socket, false, SigpipeAction::Default, SIGPIPE, -1, ""},  // POLLHUP, not POLLERR
    {"stream socket, SIGPIPE ignored", StdoutKind::Socket, false, SigpipeAction::Ignored, 0, 1, kBrokenPipe},
    {"seqpacket socket", StdoutKind::SeqpacketSocket, false, SigpipeAction::Default, 0, 1, kBrokenPipe},
    {"TCP connection that resets", StdoutKind::TcpSocket, true, SigpipeAction::Default, 0, 1, kReset},
};
// clang-format on

void expectEndedAsTheNextWriteWould(const ChildOutcome& run, const LeavingCase& c) {
  EXPECT_FALSE(run.timedOut) << c.name;
  EXPECT_EQ(run.out, kSevensLine) << c.name;
  EXPECT_EQ(run.signal, c.wantSignal) << c.name;
  EXPECT_EQ(run.exitStatus, c.wantExitStatus) << c.name;
  EXPECT_EQ(run.err, c.wantErr) << c.name;
}

TEST(ReaderThatLeavesTest, EndsTheRunWhileNoLineIsDue) {
  CasesLeftOut leftOut;
  for (const LeavingCase& c : kLeavingCases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.closeAfterLines = 1;
    options.stdoutKind = c.stdoutKind;
    options.resetOnLeaving = c.resetOnLeaving;
    options.sigpipe = c.sigpipe;
    // Seven runs of 60 s fit the test's TIMEOUT; a release build ends in milliseconds.
    options.timeLimit = 60s;
    expectEndedAsTheNextWriteWould(runArbolade(kSevens, options), c);
  }
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

// How soon after the reader leaves a silent run must end: far above the fraction of a second
// between looks, under the sanitizers too.
constexpr double kEndsWithinSeconds = 20;

TEST(ReaderThatLeavesTest, EndsTheRunWithinSecondsWhenItLeavesLate) {
  // The reader takes the line, stays two seconds into the silent run (thousands of looks in an
  // optimised build, a hundred or so under the sanitizers), then leaves. A program that looked
  // only once, or once a minute, would then run on past the bound.
  constexpr auto kStay = 2s;
  CasesLeftOut leftOut;
  for (const LeavingCase& c : kLeavingCases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.closeAfterLines = 1;
    options.stayAfterLines = kStay;
    options.stdoutKind = c.stdoutKind;
    options.resetOnLeaving = c.resetOnLeaving;
    options.sigpipe = c.sigpipe;
    // Seven runs of 60 s fit the test's TIMEOUT.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(kSevens, options);
    expectEndedAsTheNextWriteWould(run, c);
    if (!run.readerLeftAfter) {
      ADD_FAILURE() << c.name << ": the reader never left";
      continue;
    }
    EXPECT_LT(run.seconds - *run.readerLeftAfter, kEndsWithinSeconds) << c.name;
  }
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

TEST(ReaderThatLeavesTest, EndsTheRunWithinSecondsWhenItLeavesLateFromLongLists) {
  // The looks are spaced by the values that arrive, not by the arrangements: a thousand equal
  // values take far longer per arrangement than twenty, and the look must come as often in time.
  const std::vector<std::string> sevens(1000, "7");
  std::string listText = "[7";
  for (std::size_t i = 1; i < sevens.size(); ++i) listText += " 7";
  listText += "]\n";
  ChildOptions options;
  options.closeAfterLines = 1;
  options.stayAfterLines = 2s;
  options.timeLimit = 60s;
  const ChildOutcome run = runArbolade(sevens, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.out.ends_with(")\t" + listText)) << run.out.size() << " bytes";
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
  if (!run.readerLeftAfter) FAIL() << "the reader never left";
  EXPECT_LT(run.seconds - *run.readerLeftAfter, kEndsWithinSeconds);
}

TEST(ReaderThatLeavesTest, OnAnUnwatchedOutputEndsTheRunAtTheNextLine) {
  // 13 descending values: lines are due all the time, and the reader leaves after the first. A
  // datagram socket shows no peer to watch; a TCP peer's clean close looks like a peer that has
  // only stopped sending until a write meets it (the write after the next, once the reset has
  // come back, or the next when the close left lines unread).
  const std::vector<std::string> args = {"13", "12", "11", "10", "9", "8", "7",
                                         "6",  "5",  "4",  "3",  "2", "1"};
  const std::string firstLine =
      "(13 (12 (10 (6) (5)) (9 (4) (3))) (11 (8 (2) (1)) (7)))\t[13 12 11 10 9 8 7 6 5 4 3 2 1]\n";
  // clang-format off
  const struct { const char* name; StdoutKind stdoutKind; } cases[] = {
      {"datagram socket", StdoutKind::DatagramSocket},
      {"TCP connection closed cleanly", StdoutKind::TcpSocket},
  };
  // clang-format on
  CasesLeftOut leftOut;
  for (const auto& c : cases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.closeAfterLines = 1;
    options.stdoutKind = c.stdoutKind;
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.out, firstLine) << c.name;
    const bool quietly = run.signal == SIGPIPE && run.err.empty();
    const bool reported = run.exitStatus == 1 && run.err.starts_with("arbolade: write error: ");
    EXPECT_TRUE(quietly || reported) << c.name << ": status " << run.exitStatus << ", signal "
                                     << run.signal << ", standard error: " << run.err;
  }
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

}  // namespace
