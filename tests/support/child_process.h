// Runs a program as a child process, for the end-to-end tests and the benchmark: fork and exec
// with no shell between, so that any byte can be an argument; every call checked, every
// descriptor close-on-exec, EINTR retried. The child's standard output can go to a pipe or a
// socket that the runner reads (slowly, or only up to a point, leaving at once or later), or to
// a file; its standard error is always collected.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class StdoutKind {
  Pipe,              // a pipe, read by the runner
  Socket,            // a Unix-domain stream socket, read by the runner
  SeqpacketSocket,   // a Unix-domain seqpacket socket, read by the runner
  DatagramSocket,    // a connected pair of Unix-domain datagram sockets, read by the runner
  TcpSocket,         // a TCP connection over the loopback interface, read by the runner
  UdpSocketToNoOne,  // a UDP socket connected to a loopback port where nothing listens (below)
  Path,              // the file at ChildOptions::stdoutPath, made or emptied for writing
  ReadEndOfPipe,     // the read end of a pipe whose write end is closed: not open for writing
};
// Each datagram that UdpSocketToNoOne sends comes back as an ICMP port unreachable, which the
// socket then holds as ECONNREFUSED for the next call; nothing reads what it sends.

// How the child meets SIGPIPE, whatever the runner's own disposition and mask. SIGXFSZ is always
// at its default action and unblocked, so that a program meets a file size limit as a shell would
// leave it.
enum class SigpipeAction { Default, Ignored, Blocked };

struct ChildOptions {
  StdoutKind stdoutKind = StdoutKind::Pipe;
  std::string stdoutPath;
  // The program's argv[0], when it should differ from the path that is run (argv[0] of runChild).
  std::optional<std::string> programName;
  // O_NONBLOCK on the child's end of the pipe or socket, as an event loop may leave it.
  bool nonBlockingStdout = false;
  // The pipe's capacity in bytes (F_SETPIPE_SZ, rounded up to a page by the system); 0 keeps the
  // system's default.
  int pipeCapacity = 0;
  // Fills the pipe, or the socket that the runner reads, with '.' before the child starts, so that
  // its first write finds no room. The reader takes these bytes first: ChildOutcome::out starts
  // with them. On a seqpacket socket they are messages of 4096 bytes, and a read takes one.
  bool fillPipeFirst = false;
  // How long the runner waits after the fill before it starts the child, as a busy machine may
  // take that long to get the child going.
  std::chrono::milliseconds startAfterFill{0};
  // The child's RLIMIT_AS in bytes, set just before exec; 0 for no limit.
  std::size_t addressSpaceLimit = 0;
  // The child's RLIMIT_DATA in bytes (ulimit -d), set just before exec; 0 for no limit.
  std::size_t dataLimit = 0;
  // The child's RLIMIT_FSIZE in bytes, set just before exec; none when empty. rlim_t, whose width
  // is that of a long on a 32-bit system without large-file support.
  std::optional<rlim_t> fileSizeLimit;
  SigpipeAction sigpipe = SigpipeAction::Default;
  // The reader closes its end once it holds this many lines, or bytes (0: reads to the end).
  // What it holds is then cut there.
  std::size_t closeAfterLines = 0;
  std::size_t closeAfterBytes = 0;
  // How long a reader that holds what it wanted keeps its end open, reading nothing more, before
  // it closes it; 0 closes at once. The reader leaves sooner once the child has ended.
  std::chrono::milliseconds stayAfterLines{0};
  // A reader that wants nothing: it holds what it wanted from the start, so it takes no byte, not
  // even of what fillPipeFirst put there, and closes its end after stayAfterLines.
  bool readNothing = false;
  // A reader of a socket that shuts down its own sending side before the child starts, as a peer
  // that has said all it will say but still reads.
  bool halfCloseFirst = false;
  // A reader of a TCP connection that leaves with a reset (SO_LINGER of 0), not a clean close.
  bool resetOnLeaving = false;
  // A slow reader: waits this long before each read of standard output, and takes at most
  // readBytes at a time.
  std::chrono::milliseconds readPause{0};
  std::size_t readBytes = 65536;
  // A signal sent to the child once the reader holds signalAfterBytes bytes and signalDelay has
  // passed since, as kill(1) or a terminal would send it, and thenSignal as long after it. The
  // reader takes nothing in between, nor for signalDelay after the last, and then reads on, or
  // stays as it was. In the child each starts at its default action, unblocked, and with no core
  // file (RLIMIT_CORE of 0). 0 sends none.
  int signal = 0;
  int thenSignal = 0;
  std::size_t signalAfterBytes = 0;
  std::chrono::milliseconds signalDelay{0};
  // A signal that the child starts with ignored, as nohup(1) leaves SIGHUP; 0 for none.
  int ignoredSignal = 0;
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
  // The child's peak resident memory. It counts from the fork, so it is never below what the
  // runner held then: compare runs with one another, not with a figure.
  std::size_t peakMemoryKiB = 0;
  // From the fork until the reader closed its end, holding what it wanted; empty when it read to
  // the end.
  std::optional<double> readerLeftAfter;
};

// Whether runChild starts programs through an emulator (a cross build's tests), which runs the
// target's programs only: a program of the build machine, such as a shell, cannot be run so.
bool childrenRunUnderEmulator();

// What the program itself wrote to standard error: under qemu-user the emulator adds a line of its
// own for a signal whose default action dumps core (SIGQUIT), which is dropped here.
std::string programsOwnErrors(const std::string& err);

// Whether the runner can give the child this kind of standard output here. The TCP and UDP kinds
// need the loopback interface up, which it is not in a network namespace of its own (`unshare -n`)
// until someone brings it up; the probe asks for the interface's flags and connects nowhere.
bool canMakeStdout(StdoutKind kind);

// The cases of a test's table whose standard output cannot be made here, by name: the test leaves
// them out, runs the rest, and then reports itself as skipped, with the reason.
class CasesLeftOut {
 public:
  // True, and `name` kept, when the runner cannot make `kind` here.
  bool leaveOut(StdoutKind kind, const std::string& name);
  bool any() const { return !names_.empty(); }
  std::string reason() const;

 private:
  std::string names_;
};

// Runs the program at the path argv[0] with the arguments argv (argv[0] replaced by
// ChildOptions::programName when one is given) and waits for it to end; in a cross build whose
// tests run under an emulator, through the emulator. Throws std::system_error when a call of the
// runner's own fails.
ChildOutcome runChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
