// Standard output that cannot be written: each failure ends the run with one line on standard
// error and status 1, never with a signal or in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "soundex/tests/run_soundex.h"
#include "tests/support/fault_injection.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteErrorTest, IsReportedWithStatusOne) {
  ChildOptions options;
  options.stdoutKind = StdoutKind::Path;
  options.stdoutPath = "/dev/full";
  const ChildOutcome got = runSoundex({"Robert"}, options);
  EXPECT_EQ(got.err, "soundex: write error: No space left on device\n");
  EXPECT_EQ(got.exitStatus, 1);
}

TEST(WriteErrorTest, AFileAtItsSizeLimitKeepsWhatItTookAndIsReported) {
  // Under RLIMIT_FSIZE a write that would pass the limit takes what fits, and the next fails;
  // left at its default action, SIGXFSZ would end the process with no message instead.
  const std::string file =
      ::testing::TempDir() + "soundex_file_size_limit_" + std::to_string(::getpid());
  // clang-format off
  const std::uint64_t limits[] = {0, 3};  // no byte, and the first three of "r163" with its quotes
  // clang-format on
  for (const std::uint64_t limit : limits) {
    ChildOptions options;
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = file;
    options.fileSizeLimit = limit;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_EQ(got.signal, 0) << limit;
    EXPECT_EQ(got.exitStatus, 1) << limit;
    EXPECT_EQ(got.err, "soundex: write error: File too large\n") << limit;
    EXPECT_EQ(readFile(file), std::string("\"r163\"\n").substr(0, limit)) << limit;
  }
  std::remove(file.c_str());
}

TEST(WriteErrorTest, AStandardOutputNotOpenForWritingIsReported) {
  // The read end of a pipe whose write end has gone.
  ChildOptions options;
  options.stdoutKind = StdoutKind::ReadEndOfPipe;
  const ChildOutcome got = runSoundex({"Robert"}, options);
  EXPECT_EQ(got.signal, 0);
  EXPECT_EQ(got.exitStatus, 1);
  EXPECT_EQ(got.err, "soundex: write error: Bad file descriptor\n");
}

TEST(WriteErrorTest, AWaitThatRunsOutOfMemoryIsOutOfMemory) {
  // The write finds a non-blocking standard output full (EAGAIN), and the poll that waits for
  // room fails for want of kernel memory (ENOMEM). Only the kernel can make poll fail so;
  // strace injects both.
  std::string whyNot;
  const std::vector<std::string> argv = underStrace(
      {SOUNDEX_PATH, "Robert"}, {"write:error=EAGAIN:when=1", "poll:error=ENOMEM"}, whyNot);
  if (argv.empty()) GTEST_SKIP() << whyNot;
  ChildOptions options;
  options.nonBlockingStdout = true;
  options.timeLimit = kSoundexRunLimit;
  const ChildOutcome got = runChild(argv, options);
  EXPECT_FALSE(got.timedOut);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.exitStatus, 1);
  EXPECT_EQ(got.err, "soundex: out of memory\n");
}

TEST(WriteErrorTest, AShortWriteIsCompletedAndAWriteThatTakesNothingIsAFullDevice) {
  // How much of a line one write takes is the kernel's to say; strace makes the first write take
  // one byte without writing it, or take nothing. The rest of the line must follow a short write,
  // and a write that makes no progress must be reported, as a full device is, not retried for
  // ever or passed over.
  const std::string whole = "\"r163\"\n";
  const std::string fullDevice = "soundex: write error: No space left on device\n";
  // clang-format off
  const struct { const char* injection; std::string wantOut; int wantExitStatus; std::string wantErr; } cases[] = {
      {"write:retval=1:when=1", whole.substr(1), 0, ""},  // the byte said to be taken is never written
      {"write:retval=0:when=1", "", 1, fullDevice},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string whyNot;
    const std::vector<std::string> argv =
        underStrace({SOUNDEX_PATH, "Robert"}, {c.injection}, whyNot);
    if (argv.empty()) GTEST_SKIP() << whyNot;
    ChildOptions options;
    options.timeLimit = kSoundexRunLimit;
    const ChildOutcome run = runChild(argv, options);
    EXPECT_FALSE(run.timedOut) << c.injection;
    EXPECT_EQ(run.out, c.wantOut) << c.injection;
    EXPECT_EQ(run.exitStatus, c.wantExitStatus) << c.injection;
    EXPECT_EQ(run.err, c.wantErr) << c.injection;
  }
}

}  // namespace
