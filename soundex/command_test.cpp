// End-to-end tests of the soundex binary: exact output bytes, standard error and exit status, a
// full non-blocking pipe, a reader that leaves, and limits on the address space.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "soundex/test_text.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

// Runs the binary with exactly these arguments after the program name, with no shell between.
ChildOutcome runSoundex(const std::vector<std::string>& arguments,
                        const ChildOptions& options = {}) {
  std::vector<std::string> argv{SOUNDEX_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runChild(argv, options);
}

struct LineCase {
  std::vector<std::string> arguments;
  std::string_view want;
};

const LineCase kLineCases[] = {
    {{"Robert"}, "\"r163\"\n"},
    {{"Robert", "Smith"}, "\"r163\"\n"},  // further arguments are ignored
    {{"X-ray"}, "\"x\\x0060\"\n"},
    {{"\"ab"}, "\"\\\"100\"\n"},
    {{"\\x"}, "\"\\\\200\"\n"},
    {{"\tx"}, "\"\\t200\"\n"},
    {{" bob"}, "\" 100\"\n"},
    {{"Émile"}, "\"é540\"\n"},
    {{"\u00a0b"}, "\"\\u00a0100\"\n"},
    {{"\x7f"
      "b"},
     "\"\\x7f100\"\n"},
    // The longest line, 25 bytes.
    {{"\U000E0001"
      "123"},
     "\"\\U000e0001\\x00\\x00\\x00\"\n"},
    // Any bytes reach the program unchanged; each ill-formed one is read as U+FFFD.
    {{"\xff\xfe"
      "abc"},
     "\"\uFFFD\\x0012\"\n"},
    {{""}, "\"\"\n"sv},  // the empty name has the empty key
};

TEST(CommandTest, PrintsTheQuotedKeyLine) {
  for (const LineCase& c : kLineCases) {
    const ChildOutcome got = runSoundex(c.arguments);
    const std::string name = hexBytes(c.arguments[0]);
    EXPECT_EQ(hexBytes(got.out), hexBytes(c.want)) << "soundex " << name;
    EXPECT_EQ(got.err, "") << "soundex " << name;
    EXPECT_EQ(got.exitStatus, 0) << "soundex " << name;
  }
}

TEST(CommandTest, MissingNameIsAUsageError) {
  const ChildOutcome got = runSoundex({});
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "usage: soundex NAME\n");
  EXPECT_EQ(got.exitStatus, 2);
}

TEST(CommandTest, WriteErrorIsReported) {
  ChildOptions options;
  options.stdoutKind = StdoutKind::Path;
  options.stdoutPath = "/dev/full";
  const ChildOutcome got = runSoundex({"Robert"}, options);
  EXPECT_EQ(got.err, "soundex: write error: No space left on device\n");
  EXPECT_EQ(got.exitStatus, 1);
}

TEST(CommandTest, AFullNonBlockingPipeIsWaitedOn) {
  // The pipe is full before soundex starts, and its end is non-blocking: the write meets EAGAIN
  // until the slow reader has made room, and the key must still arrive whole.
  ChildOptions options;
  options.pipeCapacity = 4096;
  options.fillPipeFirst = true;
  options.nonBlockingStdout = true;
  options.readPause = 5ms;
  options.readBytes = 512;
  const ChildOutcome got = runSoundex({"Robert"}, options);
  ASSERT_GT(got.prefilled, 0U);
  ASSERT_GE(got.out.size(), got.prefilled);
  EXPECT_EQ(got.out.find_first_not_of('.'), got.prefilled);
  EXPECT_EQ(got.out.substr(got.prefilled), "\"r163\"\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.exitStatus, 0);
}

TEST(CommandTest, AReaderThatLeavesEndsTheRun) {
  // The reader takes one byte of a full pipe and leaves before the key can be written.
  const struct {
    const char* name;
    SigpipeAction sigpipe;
    int wantSignal;
    int wantExitStatus;
    std::string wantErr;
  } cases[] = {
      {"SIGPIPE at its default action: quietly", SigpipeAction::Default, SIGPIPE, -1, ""},
      {"SIGPIPE ignored: the write error", SigpipeAction::Ignored, 0, 1,
       "soundex: write error: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.pipeCapacity = 4096;
    options.fillPipeFirst = true;
    options.closeAfterBytes = 1;
    options.sigpipe = c.sigpipe;
    const ChildOutcome got = runSoundex({"Robert"}, options);
    EXPECT_EQ(got.out, ".") << c.name;
    EXPECT_EQ(got.signal, c.wantSignal) << c.name;
    EXPECT_EQ(got.exitStatus, c.wantExitStatus) << c.name;
    EXPECT_EQ(got.err, c.wantErr) << c.name;
  }
}

TEST(CommandTest, EveryAddressSpaceLimitGivesTheKeyOrTheMessageNeverAnAbort) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow memory";
#endif
  // The longest single argument Linux passes, 131071 bytes; the decoded name, its lower-cased
  // copy and the lists after it take a few megabytes.
  std::string name = "R";
  while (name.size() + 5 <= 131071) name += "obert";
  name.resize(131071, 'b');
  const std::string want = "\"r163\"\n";
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  constexpr std::size_t kGiB = 1024 * kMiB;

  const auto under = [&](std::size_t limit) {
    ChildOptions options;
    options.addressSpaceLimit = limit;
    return runSoundex({name}, options);
  };
  const auto ranItsCourse = [&](const ChildOutcome& run) {
    return (run.exitStatus == 0 && run.out == want && run.err.empty()) ||
           (run.exitStatus == 1 && run.out.empty() && run.err == "soundex: out of memory\n");
  };
  // Below some limit the program never reaches main: the kernel refuses the exec or ends the
  // process while it maps it, or the C library's start-up fails (soundex is linked statically,
  // so there is no dynamic loader to report it).
  const auto neverStarted = [](const ChildOutcome& run) {
    return run.out.empty() && !run.err.starts_with("soundex:") &&
           (run.execError != 0 || run.exitStatus == 127 || run.signal == SIGSEGV ||
            run.signal == SIGKILL);
  };

  std::size_t high = 4 * kMiB;
  while (under(high).exitStatus != 0) {
    high *= 2;
    ASSERT_LE(high, 4 * kGiB) << "the key never came under any limit";
  }
  std::size_t starts = 0;  // the lowest limit at which the program has been seen to run
  std::size_t messages = 0;
  std::size_t failures = 0;
  std::vector<std::size_t> neverStartedAt;
  for (std::size_t limit = high; limit >= 64 * kKiB && failures < 10; limit -= 4 * kKiB) {
    const ChildOutcome run = under(limit);
    if (ranItsCourse(run)) {
      starts = limit;
      if (run.exitStatus == 1) ++messages;
    } else if (neverStarted(run)) {
      neverStartedAt.push_back(limit);
    } else {
      ++failures;
      ADD_FAILURE() << "under a limit of " << limit / kKiB << " KiB: status " << run.exitStatus
                    << ", signal " << run.signal << ", standard output " << hexBytes(run.out)
                    << ", standard error: " << run.err;
    }
  }
  EXPECT_GT(messages, 0U) << "no limit made memory run out";
  // Once the program has run under some limit, it starts under every higher one, give or take
  // a few pages that the layout of the address space may move from run to run.
  for (const std::size_t limit : neverStartedAt) {
    EXPECT_LT(limit, starts + 64 * kKiB) << "did not start under " << limit / kKiB
                                         << " KiB, yet ran under " << starts / kKiB << " KiB";
  }
}

}  // namespace
