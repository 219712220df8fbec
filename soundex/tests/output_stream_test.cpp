// How soundex's key line meets its reader: a full non-blocking pipe is waited on, and a reader
// that leaves ends the run as the write meets it.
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
  // The reader takes one byte of a full pipe and leaves before the key can be written.
  const struct {
    const char* name;
    SigpipeAction sigpipe;
    int wantSignal;
    int wantExitStatus;
    std::string wantErr;
  } cases[] = {
      // clang-format off
      {"SIGPIPE at its default action: quietly", SigpipeAction::Default, SIGPIPE, -1, ""},
      {"SIGPIPE ignored: the write error", SigpipeAction::Ignored, 0, 1, "soundex: write error: Broken pipe\n"},
      // clang-format on
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    options.closeAfterBytes = 1;
    options.sigpipe = c.sigpipe;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_FALSE(got.timedOut) << c.name;
    EXPECT_EQ(got.out, ".") << c.name;
    EXPECT_EQ(got.signal, c.wantSignal) << c.name;
    EXPECT_EQ(got.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(got.err, c.wantErr) << c.name;
  }
}

}  // namespace
