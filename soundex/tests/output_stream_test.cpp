// How soundex's key line meets its reader: a full non-blocking pipe is waited on, a reader that
// leaves ends the run as the write meets it, and a signal from outside ends it by that signal.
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
  // The reader takes one byte of a full pipe or socket, stays while the write waits for room,
  // and leaves before the key can be written, with the rest unread. On a Unix-domain stream
  // socket the system then fails the write with ECONNRESET, not EPIPE; it is met as a pipe's gone
  // reader. (A seqpacket socket's reader cannot take a byte without taking a whole message, which
  // makes room for the key: arbolade's tests, whose lines keep coming, show that case of the
  // writer they share.)
  const std::string brokenPipe = "soundex: write error: Broken pipe\n";
  const struct {
    const char* name;
    StdoutKind stdoutKind;
    SigpipeAction sigpipe;
    int wantSignal;
    int wantExitStatus;
    std::string wantErr;
  } cases[] = {
      // clang-format off
      {"pipe, SIGPIPE at its default action: quietly", StdoutKind::Pipe, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"pipe, SIGPIPE ignored: the write error", StdoutKind::Pipe, SigpipeAction::Ignored, 0, 1, brokenPipe},
      {"pipe, SIGPIPE blocked: the write error", StdoutKind::Pipe, SigpipeAction::Blocked, 0, 1, brokenPipe},
      {"stream socket: quietly", StdoutKind::Socket, SigpipeAction::Default, SIGPIPE, -1, ""},
      {"stream socket, SIGPIPE ignored: the write error", StdoutKind::Socket, SigpipeAction::Ignored, 0, 1, brokenPipe},
      // clang-format on
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.stdoutKind = c.stdoutKind;
    options.pipeCapacity = c.stdoutKind == StdoutKind::Pipe ? 4096 : 0;
    options.fillPipeFirst = true;
    options.closeAfterBytes = 1;
    // Far longer than soundex takes to reach its write, under the sanitizers too.
    options.stayAfterLines = 500ms;
    options.sigpipe = c.sigpipe;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << c.name;
    EXPECT_EQ(got.out, ".") << c.name;
    EXPECT_EQ(got.signal, c.wantSignal) << c.name;
    EXPECT_EQ(got.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(got.err, c.wantErr) << c.name;
  }
}

TEST(OutputStreamTest, AnEndingSignalEndsTheRunByThatSignal) {
  // The key waits for room in a full pipe, or is about to, when the signal comes: the run ends by
  // that signal, as a shell expects, with the key whole or not begun.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    // A pipe of one page has no room for the key until the reader has taken the whole page.
    options.readBytes = 1024;
    options.signal = signal;
    options.signalAfterBytes = 1024;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << signal;
    EXPECT_EQ(got.signal, signal) << signal;
    EXPECT_EQ(programsOwnErrors(got.err), "") << signal;
    // A signal that comes just as the write takes the key lets it finish.
    const std::string dots(got.prefilled, '.');
    EXPECT_TRUE(got.out == dots || got.out == dots + "\"r163\"\n")
        << signal << ": " << got.out.substr(got.prefilled);
  }
}

}  // namespace
