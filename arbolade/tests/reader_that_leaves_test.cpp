// A reader of standard output that leaves while no line is due: on the outputs that arbolade
// watches (a pipe, a Unix-domain stream or seqpacket socket, a TCP connection that resets) the
// run still ends, as soon as the reader leaves or many looks into a silent run; on the others (a
// datagram socket, a TCP connection closed cleanly) it ends at the next line, and a silent run goes
// on. And a reader of a Unix-domain socket that leaves bytes unread, met as a pipe's, under ksh93
// too.
#include <gtest/gtest.h>

#include <unistd.h>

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
// Lines all the time, for minutes.
const std::vector<std::string> kThirteenDescending = {"13", "12", "11", "10", "9", "8", "7",
                                                      "6",  "5",  "4",  "3",  "2", "1"};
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

// Equal values, so that no line follows the first; the list text of that line.
struct SilentRun {
  const char* name;
  std::vector<std::string> args;
  std::string listText;
};

SilentRun sevens(const char* name, std::size_t count) {
  SilentRun run{name, std::vector<std::string>(count, "7"), "[7"};
  for (std::size_t i = 1; i < count; ++i) run.listText += " 7";
  run.listText += "]\n";
  return run;
}

TEST(ReaderThatLeavesTest, EndsTheRunWithinSecondsWhenItLeavesLate) {
  // The reader takes the line, stays two seconds into the silent run (thousands of looks in an
  // optimised build, a hundred or so under the sanitizers), then leaves. A program that looked
  // only once, or once a minute, would then run on past the bound. How often it looks does not
  // depend on the output, whose kinds the test above covers, so a pipe stands for them all. The
  // looks are spaced by the values that arrive, not by the arrangements: a thousand equal values
  // take far longer per arrangement than twenty, and the look must come as often in time.
  for (const SilentRun& c :
       {sevens("twenty equal values", 20), sevens("a thousand equal values", 1000)}) {
    ChildOptions options;
    options.closeAfterLines = 1;
    options.stayAfterLines = 2s;
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(c.args, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_TRUE(run.out.starts_with("(7 ") && run.out.ends_with(")\t" + c.listText) &&
                run.out.find('\n') == run.out.size() - 1)
        << c.name << ": " << run.out.size() << " bytes";
    EXPECT_EQ(run.signal, SIGPIPE) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    if (!run.readerLeftAfter) {
      ADD_FAILURE() << c.name << ": the reader never left";
      continue;
    }
    EXPECT_LT(run.seconds - *run.readerLeftAfter, kEndsWithinSeconds) << c.name;
  }
}

TEST(ReaderThatLeavesTest, OnAnUnwatchedOutputEndsTheRunAtTheNextLine) {
  // 13 descending values: lines are due all the time, and the reader leaves after the first. A
  // datagram socket shows no peer to watch; a TCP peer's clean close looks like a peer that has
  // only stopped sending until a write meets it (the write after the next, once the reset has
  // come back, or the next when the close left lines unread).
  const std::vector<std::string>& args = kThirteenDescending;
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

TEST(ReaderThatLeavesTest, OnAUdpSocketASilentRunGoesOnThoughTheSocketHoldsAnError) {
  // The first line goes to a loopback port where nothing listens, and the ICMP error that comes
  // back waits in the socket (ECONNREFUSED), which poll shows. A datagram socket shows nothing of
  // its reader, so the looks must leave it for the next line to meet; with twenty equal values
  // none comes, and the run goes on until the time limit ends it. The first look comes within
  // milliseconds, and a tenth of a second under the sanitizers.
  if (!canMakeStdout(StdoutKind::UdpSocketToNoOne)) {
    GTEST_SKIP() << "the loopback interface is down (a network namespace of its own?)";
  }
  ChildOptions options;
  options.stdoutKind = StdoutKind::UdpSocketToNoOne;
  options.timeLimit = 1s;
  const ChildOutcome run = runArbolade(kSevens, options);
  EXPECT_TRUE(run.timedOut) << "status " << run.exitStatus << ", signal " << run.signal
                            << ", standard error: " << run.err;
  EXPECT_EQ(run.err, "");
}

TEST(ReaderThatLeavesTest, AUnixSocketReaderThatLeavesDataUnreadIsMetAsAPipesIs) {
  // The runner fills its end before the run, so the first line waits for room; the reader takes
  // one byte, stays while lines fill that room and a write waits, and leaves the rest unread. The
  // system then fails the waiting write with ECONNRESET, not EPIPE, and a stream socket raises no
  // SIGPIPE; yet a gone reader must be met as a pipe's, unread bytes or not (ksh93's pipelines
  // are such sockets, see below). A TCP reset is reported as one.
  // clang-format off
  const LeavingCase cases[] = {
      {"pipe", StdoutKind::Pipe, false, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"stream socket", StdoutKind::Socket, false, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"stream socket, SIGPIPE ignored", StdoutKind::Socket, false, SigpipeAction::Ignored, 0, 1, kBrokenPipe},
      {"stream socket, SIGPIPE blocked", StdoutKind::Socket, false, SigpipeAction::Blocked, 0, 1, kBrokenPipe},
      {"seqpacket socket", StdoutKind::SeqpacketSocket, false, SigpipeAction::Default, 0, 1, kBrokenPipe},
      {"TCP connection that resets", StdoutKind::TcpSocket, true, SigpipeAction::Default, 0, 1, kReset},
  };
  // clang-format on
  CasesLeftOut leftOut;
  for (const LeavingCase& c : cases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.fillPipeFirst = true;
    options.closeAfterBytes = 1;
    // Far longer than the start of a run, under the sanitizers too: a stream socket's reader that
    // left before the first write would be met with EPIPE, as the test would not show.
    options.stayAfterLines = 500ms;
    options.stdoutKind = c.stdoutKind;
    options.resetOnLeaving = c.resetOnLeaving;
    options.sigpipe = c.sigpipe;
    // Six runs of 60 s fit the test's TIMEOUT; each ends within a second.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(kThirteenDescending, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_GT(run.prefilled, 1U) << c.name;
    EXPECT_EQ(run.out, ".") << c.name;
    EXPECT_EQ(run.signal, c.wantSignal) << c.name;
    EXPECT_EQ(run.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(run.err, c.wantErr) << c.name;
  }
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

// The Korn shell's own program, where Debian's ksh package puts it; empty when there is none.
std::string kornShell() {
  for (const char* path : {"/bin/ksh93", "/usr/bin/ksh93"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

TEST(ReaderThatLeavesTest, UnderKsh93AReaderThatLeavesLinesUnreadEndsTheRunQuietly) {
  // ksh93 joins a pipeline's commands with Unix-domain stream sockets, not pipes. The reader
  // sleeps while lines pile up, takes one and leaves the rest: arbolade must end through SIGPIPE,
  // with no word, as it does in a shell whose pipelines are pipes. The shell names the signal
  // that ended arbolade (kill -l of its status: 269 in ksh93, 141 in bash).
  const std::string ksh = kornShell();
  if (ksh.empty()) GTEST_SKIP() << "ksh93 is missing (Debian's ksh package)";
  if (childrenRunUnderEmulator()) GTEST_SKIP() << "ksh93 cannot run under the target's emulator";
  const std::string script =
      "{ \"$0\" 13 12 11 10 9 8 7 6 5 4 3 2 1; kill -l $? >&2; }"
      " | (sleep 0.5; head -n 1 >/dev/null)";
  ChildOptions options;
  options.timeLimit = 60s;
  const ChildOutcome run = runChild({ksh, "-c", script, ARBOLADE_PATH}, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "PIPE\n");
}

}  // namespace
