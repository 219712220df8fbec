// Standard output that cannot be written: each failure ends the run with one line on standard
// error and status 1, never with a signal or in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "soundex/tests/run_soundex.h"
#include "tests/support/injected_write_faults.h"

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
  const std::size_t limits[] = {0, 3};  // no byte, and the first three of "r163" with its quotes
  // clang-format on
  for (const std::size_t limit : limits) {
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

// Faults that only the kernel can give, in the table both programs share.
INSTANTIATE_TEST_SUITE_P(Soundex, InjectedWriteFaultTest,
                         ::testing::Values(WritingRun{
                             "soundex", {SOUNDEX_PATH, "Robert"}, "\"r163\"\n", kSoundexRunLimit}));

}  // namespace
