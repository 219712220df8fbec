// End-to-end tests of the soundex binary: exact output bytes, standard error and exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_text.h"

namespace {

using namespace std::string_view_literals;

enum class Stdout { Pipe, DevFull, ClosedPipe };

struct Outcome {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when a signal ended the process
  int signal = 0;
};

std::string readAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "read failed";
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Runs the binary with exactly these arguments after the program name, with no shell between.
Outcome runSoundex(const std::vector<std::string>& arguments, Stdout stdoutKind = Stdout::Pipe) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  // The child's stdout is outPipe[1]; the parent keeps outPipe[0] only to read from it.
  if (stdoutKind == Stdout::DevFull) {
    ::close(outPipe[1]);
    outPipe[1] = ::open("/dev/full", O_WRONLY);
  }
  if (stdoutKind != Stdout::Pipe) ::close(outPipe[0]);

  std::vector<std::string> argvText{SOUNDEX_PATH};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(argvText.size() + 1);
  for (std::string& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    // Whatever the test runner does with SIGPIPE, the program starts with the default action.
    std::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Outcome outcome;
  // The program writes a few dozen bytes at most, far below a pipe's capacity, so reading the
  // two pipes one after the other cannot block it.
  if (stdoutKind == Stdout::Pipe) outcome.out = readAll(outPipe[0]);
  outcome.err = readAll(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

struct LineCase {
  std::vector<std::string> arguments;
  std::string_view want;
};

const LineCase kLineCases[] = {
    {{"Robert"}, "\x22\x72\x31\x36\x33\x22\x0a"sv},
    {{"Robert", "Smith"}, "\x22\x72\x31\x36\x33\x22\x0a"sv},  // further arguments are ignored
    {{"X-ray"}, "\x22\x78\x5c\x78\x30\x30\x36\x30\x22\x0a"sv},
    {{"\"ab"}, "\x22\x5c\x22\x31\x30\x30\x22\x0a"sv},
    {{"\\x"}, "\x22\x5c\x5c\x32\x30\x30\x22\x0a"sv},
    {{"\tx"}, "\x22\x5c\x74\x32\x30\x30\x22\x0a"sv},
    {{" bob"}, "\x22\x20\x31\x30\x30\x22\x0a"sv},
    {{"\xc3\x89mile"}, "\x22\xc3\xa9\x35\x34\x30\x22\x0a"sv},
    {{"\xc2\xa0"
      "b"},
     "\x22\x5c\x75\x30\x30\x61\x30\x31\x30\x30\x22\x0a"sv},
    {{"\x7f"
      "b"},
     "\x22\x5c\x78\x37\x66\x31\x30\x30\x22\x0a"sv},
    // The longest line, 25 bytes.
    {{"\xf3\xa0\x80\x81"
      "123"},
     "\x22\x5c\x55\x30\x30\x30\x65\x30\x30\x30\x31\x5c\x78\x30\x30\x5c\x78\x30\x30\x5c\x78\x30"
     "\x30\x22\x0a"sv},
    // Any bytes reach the program unchanged.
    {{"\xff\xfe"
      "abc"},
     "\"\xef\xbf\xbd\\x0012\"\n"sv},
    {{""}, "\"\"\n"sv},  // the empty name has the empty key
};

TEST(CommandTest, PrintsTheQuotedKeyLine) {
  for (const LineCase& c : kLineCases) {
    const Outcome got = runSoundex(c.arguments);
    const std::string name = hexBytes(c.arguments[0]);
    EXPECT_EQ(hexBytes(got.out), hexBytes(c.want)) << "soundex " << name;
    EXPECT_EQ(got.err, "") << "soundex " << name;
    EXPECT_EQ(got.exitStatus, 0) << "soundex " << name;
  }
}

TEST(CommandTest, MissingNameIsAUsageError) {
  const Outcome got = runSoundex({});
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "usage: soundex NAME\n");
  EXPECT_EQ(got.exitStatus, 2);
}

TEST(CommandTest, WriteErrorIsReported) {
  const Outcome got = runSoundex({"Robert"}, Stdout::DevFull);
  EXPECT_EQ(got.err, "soundex: write error: No space left on device\n");
  EXPECT_EQ(got.exitStatus, 1);
}

TEST(CommandTest, ReaderThatWentAwayEndsTheRunQuietly) {
  const Outcome got = runSoundex({"Robert"}, Stdout::ClosedPipe);
  EXPECT_EQ(got.signal, SIGPIPE);
  EXPECT_EQ(got.err, "");
}

}  // namespace
