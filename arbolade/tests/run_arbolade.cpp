#include "run_arbolade.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

struct Child {
  pid_t pid;
  int out;  // read end of standard output, or -1
  int err;  // read end of standard error
};

Child start(const std::vector<std::string>& args, const char* stdoutPath) {
  std::vector<std::string> argv{ARBOLADE_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  int out[2] = {-1, -1};
  int err[2];
  // Close-on-exec, so that the child holds no read end of its own pipes.
  if ((stdoutPath == nullptr && ::pipe2(out, O_CLOEXEC) != 0) || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // The runner may ignore SIGPIPE; the program must meet it as a user's shell leaves it.
    std::signal(SIGPIPE, SIG_DFL);
    const int target = stdoutPath == nullptr ? out[1] : ::open(stdoutPath, O_WRONLY);
    ::dup2(target, 1);
    ::dup2(err[1], 2);
    ::execv(pointers[0], pointers.data());
    std::_Exit(127);
  }
  if (stdoutPath == nullptr) ::close(out[1]);
  ::close(err[1]);
  return {pid, out[0], err[0]};
}

std::string readAll(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

void finish(pid_t pid, Outcome& outcome) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

}  // namespace

Outcome runArbolade(const std::vector<std::string>& args) {
  const Child child = start(args, nullptr);
  Outcome outcome;
  // Standard error is read beside standard output so that neither pipe can fill up and block.
  std::thread errReader([&] { outcome.err = readAll(child.err); });
  outcome.out = readAll(child.out);
  errReader.join();
  finish(child.pid, outcome);
  return outcome;
}

Outcome runArboladeWithStdout(const std::vector<std::string>& args, const std::string& path) {
  const Child child = start(args, path.c_str());
  Outcome outcome;
  outcome.err = readAll(child.err);
  finish(child.pid, outcome);
  return outcome;
}

Outcome runArboladeReadingOneLine(const std::vector<std::string>& args) {
  const Child child = start(args, nullptr);
  Outcome outcome;
  char buffer[65536];
  ssize_t n;
  while (outcome.out.find('\n') == std::string::npos &&
         (n = ::read(child.out, buffer, sizeof buffer)) > 0) {
    outcome.out.append(buffer, static_cast<std::size_t>(n));
  }
  if (const auto end = outcome.out.find('\n'); end != std::string::npos)
    outcome.out.resize(end + 1);
  ::close(child.out);
  outcome.err = readAll(child.err);
  finish(child.pid, outcome);
  return outcome;
}
