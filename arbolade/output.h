// Writing whole lines straight to standard output, one write each, with no buffer between, and
// noticing a reader of standard output that has gone while no line is due.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd`: one write(2) when the system takes everything at once, more to
// complete a short write, to retry after EINTR, or after waiting with poll(2) until a
// non-blocking descriptor takes more. Returns 0, or the errno of the write that failed; a write
// that takes nothing counts as ENOSPC. A reader that has gone still ends the process through
// SIGPIPE, under that signal's default action.
[[nodiscard]] int writeAll(int fd, std::string_view bytes);

// writeAll to standard output.
[[nodiscard]] int writeLine(std::string_view line);

// Whether standard output is a pipe or a socket, the only kinds whose reader can go away unseen
// while nothing is written. Decided once, at the start of a run.
bool stdoutCanLoseReader();

// 0 while the reader of standard output is there. Once it has gone, this does what the next
// write would do: under SIGPIPE's default action the process ends through SIGPIPE; otherwise it
// returns that write's errno (EPIPE, or an error a TCP socket holds, such as ECONNRESET).
[[nodiscard]] int stdoutReaderGone();
