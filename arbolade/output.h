// Where arbolade's lines go; and writing them to standard output, and noticing a reader of
// standard output that has gone while no line is due.
#pragma once

#include <string_view>

// Writes one whole line; returns 0, or the errno of the write that failed.
using LineWriter = int (*)(std::string_view line);

struct Output {
  LineWriter writeLine = nullptr;
  // Asked every so often, since lines can be far apart: 0 while the reader is there, otherwise
  // the errno that the next write would meet. nullptr when the reader cannot go away unseen.
  int (*readerGone)() = nullptr;
};

// The LineWriter of standard output, through writeAll (arbolade/write_all.h): the whole line in
// one write when the system takes it at once.
[[nodiscard]] int writeLine(std::string_view line);

// Whether standard output is of a kind whose reader can go away unseen while nothing is written:
// a pipe or a socket. Decided once, at the start of a run.
bool stdoutCanLoseReader();

// 0 while the reader of standard output may still be there. Once it has gone, this does what the
// next write would do: under SIGPIPE's default action the process ends through SIGPIPE where a
// write would raise it; otherwise it returns that write's errno (EPIPE, an error the socket
// holds, such as a TCP reset's ECONNRESET, or EBADF for a standard output not open for writing),
// with a Unix-domain peer that left data unread met as writeAll meets it (meetGoneReader). poll(2)
// shows the reader gone on a pipe, a Unix-domain stream or seqpacket socket, and a TCP connection
// that has been reset; a TCP peer's clean close, and a datagram socket's reader, show only when a
// line is written.
[[nodiscard]] int stdoutReaderGone();
