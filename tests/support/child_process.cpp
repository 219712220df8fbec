#include "tests/support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* call) {
  throw std::system_error(errno, std::generic_category(), call);
}

// A descriptor that is closed when it goes out of scope, unless it was closed before.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // A close that fails still releases the descriptor, so it is never retried.
  void close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

// The socket calls take an address as the generic type that every family's begins with.
sockaddr* asGeneric(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }

// Read end first, then write end.
std::pair<Descriptor, Descriptor> makePipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) fail("pipe2");
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// The runner's end first, then the child's.
std::pair<Descriptor, Descriptor> makeSocketPair(int type) {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends.data()) != 0) fail("socketpair");
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

Descriptor makeInetSocket(int type) {
  Descriptor socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  if (!socket.open()) fail("socket");
  return socket;
}

// An IPv4 socket of `type` bound to a free port of the loopback interface, whose address goes into
// `address`.
Descriptor bindToFreeLoopbackPort(int type, sockaddr_in& address) {
  Descriptor bound = makeInetSocket(type);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof address;
  if (::bind(bound.get(), asGeneric(address), length) != 0) fail("bind");
  if (::getsockname(bound.get(), asGeneric(address), &length) != 0) fail("getsockname");
  return bound;
}

// Both ends of a TCP connection over the loopback interface: the accepted one first, for the
// runner, then the connecting one, for the child.
std::pair<Descriptor, Descriptor> makeTcpConnection() {
  sockaddr_in address{};
  const Descriptor listener = bindToFreeLoopbackPort(SOCK_STREAM, address);
  if (::listen(listener.get(), 1) != 0) fail("listen");
  Descriptor connecting = makeInetSocket(SOCK_STREAM);
  // The listener's backlog takes the connection at once; the runner handles no signal, so the
  // connect is not interrupted.
  if (::connect(connecting.get(), asGeneric(address), sizeof address) != 0) fail("connect");
  Descriptor accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!accepted.open()) fail("accept4");
  return {std::move(accepted), std::move(connecting)};
}

// A UDP socket connected to a loopback port that was free a moment ago and that nothing holds now.
Descriptor makeUdpSocketToNoOne() {
  sockaddr_in address{};
  // The socket that found the port closes at the end of the statement.
  static_cast<void>(bindToFreeLoopbackPort(SOCK_DGRAM, address));
  Descriptor connected = makeInetSocket(SOCK_DGRAM);
  if (::connect(connected.get(), asGeneric(address), sizeof address) != 0) fail("connect");
  return connected;
}

bool loopbackIsUp() {
  const Descriptor probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!probe.open()) return false;  // no IPv4 at all: nothing to connect over either
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", sizeof request.ifr_name - 1);
  if (::ioctl(probe.get(), SIOCGIFFLAGS, &request) != 0) return false;
  return (request.ifr_flags & IFF_UP) != 0;
}

void addStatusFlag(int fd, int flag) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | flag) != 0) fail("fcntl F_SETFL");
}

void removeStatusFlag(int fd, int flag) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~flag) != 0) fail("fcntl F_SETFL");
}

// Writes '.' into the pipe or socket until it takes no more; returns how many bytes it took.
std::size_t fillPipe(int writeEnd) {
  addStatusFlag(writeEnd, O_NONBLOCK);
  const std::string dots(4096, '.');
  std::size_t filled = 0;
  for (;;) {
    const ssize_t written = ::write(writeEnd, dots.data(), dots.size());
    if (written > 0) {
      filled += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      break;
    } else if (written == 0 || errno != EINTR) {
      fail("write");
    }
  }
  removeStatusFlag(writeEnd, O_NONBLOCK);
  return filled;
}

// Bytes of a stream socket's receive queue (FIONREAD), or of its send queue that the peer has not
// acknowledged yet (SIOCOUTQ, which qemu-user passes on as the terminal's TIOCOUTQ it equals).
std::size_t queuedBytes(int fd, unsigned long request) {
  int bytes = 0;
  if (::ioctl(fd, request, &bytes) != 0) fail("ioctl");
  return static_cast<std::size_t>(bytes);
}

// Whether the sender of a TCP connection has segments in flight, from TCP_INFO; unknown when the
// system gives only the option's first word, as qemu-user does.
std::optional<bool> segmentsInFlight(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) fail("getsockopt TCP_INFO");
  if (size < offsetof(tcp_info, tcpi_unacked) + sizeof info.tcpi_unacked) return std::nullopt;
  return info.tcpi_unacked != 0;
}

// fillPipe for a TCP connection over loopback, whose sender finds room again when the bytes it
// sent are acknowledged: tens of milliseconds after the fill on an idle machine, and later on a
// busy one, where a child that starts late would then find room for its write. So the fill goes
// on until nothing that was sent waits for its acknowledgement and the sender still takes no
// more. Where TCP_INFO is cut short, nothing waits once every byte that the reader holds has been
// acknowledged (the two queues add up to what was written), twice in a row, a look apart.
std::size_t fillTcpConnection(int readEnd, int writeEnd) {
  using namespace std::chrono_literals;
  constexpr auto kLookApart = 20ms;
  // Far above what the acknowledgements take, on a machine as busy as can be.
  constexpr auto kMostTime = 60s;
  const Clock::time_point giveUpAt = Clock::now() + kMostTime;
  std::size_t filled = fillPipe(writeEnd);
  bool settledBefore = false;
  while (Clock::now() < giveUpAt) {
    const std::optional<bool> inFlight = segmentsInFlight(writeEnd);
    bool settled = false;
    if (inFlight) {
      settled = !*inFlight;
    } else {
      settled = queuedBytes(readEnd, FIONREAD) + queuedBytes(writeEnd, SIOCOUTQ) == filled;
    }
    const std::size_t more = fillPipe(writeEnd);
    filled += more;
    if (settled && more == 0 && (inFlight.has_value() || settledBefore)) return filled;
    settledBefore = settled && more == 0;
    std::this_thread::sleep_for(kLookApart);
  }
  throw std::runtime_error("the TCP connection kept finding room for more of the fill");
}

// What the child reports through its close-on-exec pipe when it cannot run the program.
struct SetupFailure {
  int error = 0;
};

// In the child: tells the runner why the program cannot run, and ends.
[[noreturn]] void giveUp(int reportFd, int error) {
  const SetupFailure failure{error};
  // Nothing more can be done if the report cannot be written; the status still says 127.
  [[maybe_unused]] const ssize_t written = ::write(reportFd, &failure, sizeof failure);
  ::_exit(127);
}

// In the child, between fork and exec: only async-signal-safe calls, and nothing allocated.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, int stdoutFd, int stderrFd,
                                int reportFd, const ChildOptions& options) {
  const auto give = [reportFd](int error) { giveUp(reportFd, error); };
  struct sigaction action = {};
  action.sa_handler = options.sigpipe == SigpipeAction::Ignored ? SIG_IGN : SIG_DFL;
  if (::sigemptyset(&action.sa_mask) != 0 || ::sigaction(SIGPIPE, &action, nullptr) != 0) {
    give(errno);
  }
  sigset_t pipeSignal;
  if (::sigemptyset(&pipeSignal) != 0 || ::sigaddset(&pipeSignal, SIGPIPE) != 0) give(errno);
  const int how = options.sigpipe == SigpipeAction::Blocked ? SIG_BLOCK : SIG_UNBLOCK;
  if (::sigprocmask(how, &pipeSignal, nullptr) != 0) give(errno);
  action.sa_handler = SIG_DFL;
  for (const int sent : {options.signal, options.thenSignal, options.ignoredSignal}) {
    sigset_t sentSignal;
    if (sent != 0 && (::sigaction(sent, &action, nullptr) != 0 || ::sigemptyset(&sentSignal) != 0 ||
                      ::sigaddset(&sentSignal, sent) != 0 ||
                      ::sigprocmask(SIG_UNBLOCK, &sentSignal, nullptr) != 0)) {
      give(errno);
    }
  }
  struct sigaction ignoring = {};
  ignoring.sa_handler = SIG_IGN;
  if (options.ignoredSignal != 0 && (::sigemptyset(&ignoring.sa_mask) != 0 ||
                                     ::sigaction(options.ignoredSignal, &ignoring, nullptr) != 0)) {
    give(errno);
  }
  sigset_t fileSizeSignal;
  if (::sigaction(SIGXFSZ, &action, nullptr) != 0 || ::sigemptyset(&fileSizeSignal) != 0 ||
      ::sigaddset(&fileSizeSignal, SIGXFSZ) != 0 ||
      ::sigprocmask(SIG_UNBLOCK, &fileSizeSignal, nullptr) != 0) {
    give(errno);
  }
  // dup2 leaves the copy open across exec; a descriptor that already has its number keeps its
  // close-on-exec flag, which is cleared instead.
  for (const auto& [from, to] : {std::pair{stdoutFd, STDOUT_FILENO}, {stderrFd, STDERR_FILENO}}) {
    if (from == to ? ::fcntl(to, F_SETFD, 0) != 0 : ::dup2(from, to) < 0) give(errno);
  }
  // A signal that dumps core, such as SIGQUIT, leaves no core file behind.
  if (options.signal != 0) {
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) give(errno);
  }
  if (options.addressSpaceLimit != 0) {
    const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) give(errno);
  }
  if (options.dataLimit != 0) {
    const rlimit limit{options.dataLimit, options.dataLimit};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) give(errno);
  }
  if (options.fileSizeLimit) {
    const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) give(errno);
  }
  ::execv(path, argv);
  giveUp(reportFd, errno);
}

// The errno the child reported, or 0 once exec has closed the report pipe.
int setupError(int reportFd) {
  SetupFailure failure;
  for (;;) {
    const ssize_t got = ::read(reportFd, &failure, sizeof failure);
    if (got == 0) return 0;
    if (got == static_cast<ssize_t>(sizeof failure)) return failure.error;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("read");
    // A short report cannot come from one write of a few bytes into an empty pipe.
    throw std::system_error(EIO, std::generic_category(), "short report from the child");
  }
}

// Takes one read of `fd` into `into`; false once the writer has closed its end.
bool readSome(int fd, std::string& into, std::size_t most) {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), std::min(most, buffer.size()));
    if (got > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    // The child's end may be non-blocking, but the runner's is not; a socket may still say so.
    if (errno == EAGAIN) return true;
    fail("read");
  }
}

// True once the reader holds what it wanted; `out` is then cut to it.
bool readerIsDone(std::string& out, const ChildOptions& options) {
  if (options.closeAfterBytes != 0 && out.size() >= options.closeAfterBytes) {
    out.resize(options.closeAfterBytes);
    return true;
  }
  if (options.closeAfterLines == 0) return false;
  std::size_t lines = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n' && ++lines == options.closeAfterLines) {
      out.resize(i + 1);
      return true;
    }
  }
  return false;
}

// Milliseconds from now until `deadline`, at least 0, for poll.
int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The smaller of two poll timeouts, where -1 is none.
int sooner(int timeout, int other) { return timeout < 0 ? other : std::min(timeout, other); }

// Whether the child has ended, without reaping it.
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) fail("waitid");
  }
  return info.si_pid != 0;
}

// How often a reader that stays looks whether the child it stays for has ended, once standard
// error has closed: the child closes it as it exits, a moment before it can be waited for.
constexpr int kEndedLookMilliseconds = 10;

// Reads standard output and standard error as they come, until both are closed, and kills the
// child when the time limit passes. A reader that holds what it wanted stops reading and closes
// its end, at once, once it has stayed as long as asked, or once the child has ended.
void collect(Descriptor& out, Descriptor& err, pid_t pid, Clock::time_point start,
             const ChildOptions& options, ChildOutcome& outcome) {
  bool killed = false;
  // A reader that holds what it wanted stays, reading nothing, until leaveAt.
  bool staying = options.readNothing;
  Clock::time_point leaveAt = start + options.stayAfterLines;
  // The signals to send, in order; once the reader holds signalAfterBytes bytes, when the next is
  // due, and after the last, until when the reader holds back.
  std::vector<int> signals;
  for (const int signal : {options.signal, options.thenSignal}) {
    if (signal != 0) signals.push_back(signal);
  }
  std::size_t signalled = 0;
  std::optional<Clock::time_point> signalAt;
  const auto leave = [&] {
    if (options.resetOnLeaving) {
      const linger reset{.l_onoff = 1, .l_linger = 0};
      if (::setsockopt(out.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset) != 0) {
        fail("setsockopt SO_LINGER");
      }
    }
    out.close();
    staying = false;
    outcome.readerLeftAfter = std::chrono::duration<double>(Clock::now() - start).count();
  };
  const auto signalWhenDue = [&] {
    if (signalled == signals.size()) return;
    if (!signalAt && outcome.out.size() >= options.signalAfterBytes) {
      signalAt = Clock::now() + options.signalDelay;
    }
    if (signalAt && Clock::now() >= *signalAt) {
      if (::kill(pid, signals[signalled]) != 0) fail("kill");
      ++signalled;
      signalAt = Clock::now() + options.signalDelay;
    }
  };
  while (out.open() || err.open()) {
    signalWhenDue();
    // A negative descriptor is left out by poll. From when the first signal is due until as long
    // after the last has gone, the reader takes nothing, so that each signal finds the child where
    // it waits, and the child meets the signals before any room the reader would make.
    const bool holdingForSignal =
        signalAt && (signalled < signals.size() || Clock::now() < *signalAt);
    std::array<pollfd, 2> fds{pollfd{staying || holdingForSignal ? -1 : out.get(), POLLIN, 0},
                              pollfd{err.get(), POLLIN, 0}};
    int timeout = -1;
    if (options.timeLimit.count() != 0 && !killed) {
      timeout = millisecondsUntil(start + options.timeLimit);
    }
    if (staying) timeout = sooner(timeout, millisecondsUntil(leaveAt));
    if (staying && !err.open()) timeout = sooner(timeout, kEndedLookMilliseconds);
    if (holdingForSignal) timeout = sooner(timeout, millisecondsUntil(*signalAt));
    // Standard output may show no end of its own when the child ends: a datagram socket has none.
    if (out.open() && !err.open()) timeout = sooner(timeout, kEndedLookMilliseconds);
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) fail("poll");
    if (staying && (Clock::now() >= leaveAt || (!err.open() && hasEnded(pid)))) leave();
    if (options.timeLimit.count() != 0 && !killed && Clock::now() >= start + options.timeLimit) {
      if (::kill(pid, SIGKILL) != 0) fail("kill");
      killed = true;
      outcome.timedOut = true;
    }
    // Nothing more can come once the child has ended and what it wrote has been read; so a run on
    // a datagram socket whose child ends before the reader leaves, or that the time limit kills,
    // ends too, rather than wait for ever.
    if (ready == 0 && fds[0].fd >= 0 && out.open() && !err.open() && hasEnded(pid)) out.close();
    if (ready == 0) continue;
    if (fds[0].revents != 0) {
      if (options.readPause.count() != 0) std::this_thread::sleep_for(options.readPause);
      // A reader that wants only so many bytes takes no more of the pipe, so that what it leaves
      // there still stands in the child's way.
      const std::size_t most =
          options.closeAfterBytes == 0
              ? options.readBytes
              : std::min(options.readBytes, options.closeAfterBytes - outcome.out.size());
      const bool more = readSome(out.get(), outcome.out, most);
      signalWhenDue();
      if (!more) {
        out.close();
      } else if (readerIsDone(outcome.out, options)) {
        staying = true;
        leaveAt = Clock::now() + options.stayAfterLines;
        if (options.stayAfterLines.count() == 0) leave();
      }
    }
    if (fds[1].revents != 0 && !readSome(err.get(), outcome.err, 65536)) err.close();
  }
}

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

void reap(pid_t pid, ChildOutcome& outcome) {
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait4");
  }
  outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  outcome.peakMemoryKiB = static_cast<std::size_t>(usage.ru_maxrss);
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// The program to exec and its argument list: argv, with argv[0] replaced by the program name when
// one is given. In a cross build whose tests run under an emulator, the emulator's, since an
// emulated process cannot exec the target's programs directly, only the emulator; qemu-user's -0
// then gives the program its name.
struct CommandLine {
  std::string path;
  std::vector<std::string> words;
};

CommandLine commandLine(const std::vector<std::string>& argv,
                        const std::optional<std::string>& programName) {
  std::vector<std::string> words = argv;
  if (programName) words.at(0) = *programName;
#ifdef CHILD_PROCESS_EMULATOR
  std::vector<std::string> emulated{CHILD_PROCESS_EMULATOR};
  if (programName) emulated.insert(emulated.end(), {"-0", *programName});
  emulated.insert(emulated.end(), argv.begin(), argv.end());
  return {emulated.front(), emulated};
#else
  return {argv.at(0), words};
#endif
}

}  // namespace

bool childrenRunUnderEmulator() {
#ifdef CHILD_PROCESS_EMULATOR
  return true;
#else
  return false;
#endif
}

std::string programsOwnErrors(const std::string& err) {
  if (!childrenRunUnderEmulator() || !err.starts_with("qemu: uncaught target signal")) return err;
  return err.substr(err.find('\n') + 1);
}

bool canMakeStdout(StdoutKind kind) {
  switch (kind) {
    case StdoutKind::TcpSocket:
    case StdoutKind::UdpSocketToNoOne:
      return loopbackIsUp();
    default:
      return true;
  }
}

bool CasesLeftOut::leaveOut(StdoutKind kind, const std::string& name) {
  if (canMakeStdout(kind)) return false;
  names_ += names_.empty() ? name : ", " + name;
  return true;
}

std::string CasesLeftOut::reason() const {
  return "the loopback interface is down, so these cases were left out: " + names_;
}

ChildOutcome runChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  // Everything the child needs is made before the fork: it must not allocate.
  CommandLine command = commandLine(argv, options.programName);
  const std::string& path = command.path;
  std::vector<std::string>& texts = command.words;
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);

  ChildOutcome outcome;
  Descriptor outRead;
  Descriptor outWrite;
  switch (options.stdoutKind) {
    case StdoutKind::Pipe:
      std::tie(outRead, outWrite) = makePipe();
      if (options.pipeCapacity != 0 &&
          ::fcntl(outWrite.get(), F_SETPIPE_SZ, options.pipeCapacity) < 0) {
        fail("fcntl F_SETPIPE_SZ");
      }
      break;
    case StdoutKind::Socket:
      std::tie(outRead, outWrite) = makeSocketPair(SOCK_STREAM);
      break;
    case StdoutKind::SeqpacketSocket:
      std::tie(outRead, outWrite) = makeSocketPair(SOCK_SEQPACKET);
      break;
    case StdoutKind::DatagramSocket:
      std::tie(outRead, outWrite) = makeSocketPair(SOCK_DGRAM);
      break;
    case StdoutKind::TcpSocket:
      std::tie(outRead, outWrite) = makeTcpConnection();
      break;
    case StdoutKind::UdpSocketToNoOne:
      outWrite = makeUdpSocketToNoOne();
      break;
    case StdoutKind::Path:
      outWrite = Descriptor(
          ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      if (!outWrite.open()) fail("open");
      break;
    case StdoutKind::ReadEndOfPipe: {
      // The child gets the read end; the runner reads nothing, and the write end is closed here.
      auto [readEnd, writeEnd] = makePipe();
      outWrite = std::move(readEnd);
      break;
    }
  }
  if (options.fillPipeFirst && options.stdoutKind == StdoutKind::TcpSocket) {
    outcome.prefilled = fillTcpConnection(outRead.get(), outWrite.get());
  } else if (options.fillPipeFirst && outRead.open()) {
    outcome.prefilled = fillPipe(outWrite.get());
  }
  if (options.startAfterFill.count() != 0) std::this_thread::sleep_for(options.startAfterFill);
  if (options.nonBlockingStdout) addStatusFlag(outWrite.get(), O_NONBLOCK);
  if (options.halfCloseFirst && ::shutdown(outRead.get(), SHUT_WR) != 0) fail("shutdown");
  auto [errRead, errWrite] = makePipe();
  auto [reportRead, reportWrite] = makePipe();

  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    becomeProgram(path.c_str(), pointers.data(), outWrite.get(), errWrite.get(), reportWrite.get(),
                  options);
  }
  // Only the child holds the write ends now, so each read ends when the child's copy closes.
  outWrite.close();
  errWrite.close();
  reportWrite.close();
  outcome.execError = setupError(reportRead.get());
  collect(outRead, errRead, pid, start, options, outcome);
  reap(pid, outcome);
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return outcome;
}
