// Runs a program as a child process, for the end-to-end tests and the benchmark: fork and exec
// with no shell between, so that any byte can be an argument; every call checked, every
// descriptor close-on-exec, EINTR retried. The child's standard output can go to a pipe or a
// socket that the runner reads (slowly, or only up to a point), or to a file; its standard error
// is always collected.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

enum class StdoutKind {
  Pipe,    // a pipe, read by the runner
  Socket,  // a Unix stream socket, read by the runner
  Path,    // the file at ChildOptions::stdoutPath, made or emptied for writing; nothing is read
};

// How the child meets SIGPIPE, whatever the runner's own disposition and mask.
enum class SigpipeAction { Default, Ignored, Blocked };

struct ChildOptions {
  StdoutKind stdoutKind = StdoutKind::Pipe;
  std::string stdoutPath;
  // O_NONBLOCK on the child's end of the pipe or socket, as an event loop may leave it.
  bool nonBlockingStdout = false;
  // The pipe's capacity in bytes (F_SETPIPE_SZ, rounded up to a page by the system); 0 keeps the
  // system's default.
  int pipeCapacity = 0;
  // Fills the pipe with '.' before the child starts, so that its first write finds no room. The
  // reader takes these bytes first: ChildOutcome::out starts with them.
  bool fillPipeFirst = false;
  // The child's RLIMIT_AS in bytes, set just before exec; 0 for no limit.
  std::size_t addressSpaceLimit = 0;
  SigpipeAction sigpipe = SigpipeAction::Default;
  // The reader closes its end once it holds this many lines, or bytes (0: reads to the end).
  // What it holds is then cut there.
  std::size_t closeAfterLines = 0;
  std::size_t closeAfterBytes = 0;
  // A slow reader: waits this long before each read of standard output, and takes at most
  // readBytes at a time.
  std::chrono::milliseconds readPause{0};
  std::size_t readBytes = 65536;
  // The child is killed with SIGKILL once it has run this long; 0 for no limit.
  std::chrono::milliseconds timeLimit{0};
};

struct ChildOutcome {
  std::string out;      // what the reader took of standard output
  std::string err;      // all of standard error
  int exitStatus = -1;  // -1 when a signal ended the child
  int signal = 0;       // the signal that ended it, or 0
  bool timedOut = false;
  // The errno of a failed exec, or of the child's set-up before it; the program never ran.
  int execError = 0;
  std::size_t prefilled = 0;  // bytes put into the pipe by fillPipeFirst
  double seconds = 0;         // from the fork to the reaping of the child
  double cpuSeconds = 0;      // the child's user and system time
};

// Runs argv[0] with the arguments argv and waits for it to end; in a cross build whose tests run
// under an emulator, through the emulator. Throws std::system_error when a
// call of the runner's own fails.
ChildOutcome runChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
