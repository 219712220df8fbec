// How soundex's key line meets its reader: a full non-blocking pipe is waited on, a reader that
// leaves ends the run as the write meets it, and a signal from outside ends it by that signal,
// unless it was started ignored.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "soundex/tests/run_soundex.h"

namespace {

using namespace std::chrono_literals;

TEST(OutputStreamTest, AFullNonBlockingPipeIsWaitedOn) {
  // The pipe is full before soundex starts, and its end is non-blocking: the write meets EAGAIN
  // until the slow reader has made room, and the key must still arrive whole.
  ChildOptions options;
  options.pipeCapacity = 4096;
  options.fillPipeFirst = true;
  options.nonBlockingStdout = true;
  options.readPause = 5ms;
  options.readBytes = 512;
  const ChildOutcome got = runSoundex({"Robert"}, options);
  EXPECT_FALSE(got.timedOut);
  ASSERT_GT(got.prefilled, 0U);
  ASSERT_GE(got.out.size(), got.prefilled);
  EXPECT_EQ(got.out.find_first_not_of('.'), got.prefilled);
  EXPECT_EQ(got.out.substr(got.prefilled), "\"r163\"\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.exitStatus, 0);
}

TEST(OutputStreamTest, AReaderThatLeavesEndsTheRun) {
  // The reader takes one byte of a full pipe or socket, or none, stays while the write waits for
  // room, and leaves before the key can be written, with the rest unread. On a Unix-domain socket
  // the system then fails the write with ECONNRESET, not EPIPE; it is met as a pipe's gone
  // reader, and on a seqpacket socket, which raises no SIGPIPE, reported as a broken pipe; a TCP
  // reset is reported as one. (A seqpacket socket's reader cannot take a byte without taking a
  // whole message, and a TCP reader's byte opens its window, either of which makes room for the
  // key, so there it takes none.)
  const std::string brokenPipe = "soundex: write error: Broken pipe\n";
  const std::string reset = "soundex: write error: Connection reset by peer\n";
  const struct {
    const char* name;
    StdoutKind stdoutKind;
    SigpipeAction sigpipe;
    const char* takes;  // what the reader takes before it leaves: one byte, or nothing
    int wantSignal;
    int wantExitStatus;
    std::string wantErr;
    std::chrono::milliseconds startAfterFill{0};
  } cases[] = {
      // clang-format off
      {"pipe, SIGPIPE at its default action: quietly", StdoutKind::Pipe, SigpipeAction::Default, ".", SIGPIPE, -1, ""},
      {"pipe, SIGPIPE ignored: the write error", StdoutKind::Pipe, SigpipeAction::Ignored, ".", 0, 1, brokenPipe},
      {"pipe, SIGPIPE blocked: the write error", StdoutKind::Pipe, SigpipeAction::Blocked, ".", 0, 1, brokenPipe},
      {"stream socket: quietly", StdoutKind::Socket, SigpipeAction::Default, ".", SIGPIPE, -1, ""},
      {"stream socket, SIGPIPE ignored: the write error", StdoutKind::Socket, SigpipeAction::Ignored, ".", 0, 1, brokenPipe},
      {"seqpacket socket: the write error", StdoutKind::SeqpacketSocket, SigpipeAction::Default, "", 0, 1, brokenPipe},
      {"TCP connection that resets: the write error", StdoutKind::TcpSocket, SigpipeAction::Default, "", 0, 1, reset},
      // Long after the fill, when the sender has had the acknowledgements that give it room again.
      {"TCP connection that resets, to a late start: the write error", StdoutKind::TcpSocket, SigpipeAction::Default, "", 0, 1, reset, 300ms},
      // clang-format on
  };
  CasesLeftOut leftOut;
  for (const auto& c : cases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.stdoutKind = c.stdoutKind;
    options.pipeCapacity = c.stdoutKind == StdoutKind::Pipe ? 4096 : 0;
    options.fillPipeFirst = true;
    options.readNothing = *c.takes == '\0';
    options.closeAfterBytes = 1;
    // Far longer than soundex takes to reach its write, under the sanitizers too.
    options.stayAfterLines = 500ms;
    options.resetOnLeaving = c.stdoutKind == StdoutKind::TcpSocket;
    options.sigpipe = c.sigpipe;
    options.startAfterFill = c.startAfterFill;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << c.name;
    EXPECT_GT(got.prefilled, 1U) << c.name;
    EXPECT_EQ(got.out, c.takes) << c.name;
    EXPECT_EQ(got.signal, c.wantSignal) << c.name;
    EXPECT_EQ(got.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(got.err, c.wantErr) << c.name;
  }
  // In a network namespace of its own (`unshare -n`) the loopback interface is down.
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

struct EndingSignal {
  const char* name;
  int signal;
};

// Every signal that soundex's page lists as one that never cuts the line.
constexpr EndingSignal kEndingSignals[] = {
    {"SIGTERM", SIGTERM},     {"SIGINT", SIGINT},   {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT},
    {"SIGALRM", SIGALRM},     {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGXCPU", SIGXCPU},
    {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
};

// Those that are often ignored when a program starts: SIGHUP under nohup(1), SIGINT and SIGQUIT
// in a command that a shell runs in the background.
constexpr EndingSignal kOftenIgnored[] = {
    {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};

// Far longer than soundex takes to start and reach its write, under the sanitizers too. A signal
// that came sooner would meet the action soundex started with, which gives what the tests want
// anyway: it could only hide a fault.
constexpr auto kUntilTheWriteWaits = 100ms;

TEST(OutputStreamTest, AnEndingSignalEndsTheRunByThatSignal) {
  // The key waits for room in a full pipe, or is about to, when the signal comes: the run ends by
  // that signal, as a shell expects, with the key whole or not begun.
  for (const EndingSignal& s : kEndingSignals) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    // A pipe of one page has no room for the key until the reader has taken the whole page.
    options.readBytes = 1024;
    options.signal = s.signal;
    options.signalAfterBytes = 1024;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << s.name;
    EXPECT_EQ(got.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(got.err), "") << s.name;
    // A signal that comes just as the write takes the key lets it finish.
    const std::string dots(got.prefilled, '.');
    EXPECT_TRUE(got.out == dots || got.out == dots + "\"r163\"\n")
        << s.name << ": " << got.out.substr(got.prefilled);
  }
}

TEST(OutputStreamTest, AKeyNotBegunWhileNobodyReadsIsLeftOut) {
  // The pipe is full before soundex starts, and its reader takes nothing while it holds its end
  // open: the key waits for room, unbegun, when the signal comes. The signal must end the run
  // there, rather than the write being taken up again to wait for a reader that never comes
  // (until it leaves, and SIGPIPE ends the run). A signal at its default action would end the run
  // there too, so two signals stand for the others.
  for (const EndingSignal& s : {EndingSignal{"SIGTERM", SIGTERM}, EndingSignal{"SIGINT", SIGINT}}) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    options.readNothing = true;
    options.stayAfterLines = 10s;
    options.signal = s.signal;
    options.signalDelay = kUntilTheWriteWaits;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << s.name;
    EXPECT_EQ(got.signal, s.signal) << s.name;
    EXPECT_EQ(programsOwnErrors(got.err), "") << s.name;
  }
}

TEST(OutputStreamTest, ASignalThatStartedIgnoredStaysIgnored) {
  // The key waits for room in a full pipe when the signal comes; the reader then
  // makes room, and the key must come, with status 0.
  for (const EndingSignal& s : kOftenIgnored) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    options.readBytes = 1024;
    options.signal = s.signal;
    options.ignoredSignal = s.signal;
    options.signalAfterBytes = 1024;
    options.signalDelay = kUntilTheWriteWaits;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << s.name;
    EXPECT_EQ(got.signal, 0) << s.name;
    EXPECT_EQ(got.exitStatus, 0) << s.name;
    EXPECT_EQ(got.err, "") << s.name;
    ASSERT_GE(got.out.size(), got.prefilled) << s.name;
    EXPECT_EQ(got.out.find_first_not_of('.'), got.prefilled) << s.name;
    EXPECT_EQ(got.out.substr(got.prefilled), "\"r163\"\n") << s.name;
  }
}

}  // namespace
