// Writing whole lines straight to standard output, one write each, with no buffer between, and
// noticing a reader of standard output that has gone while no line is due.
#pragma once

#include <string_view>

// writeAll (arbolade/write_all.h) to standard output.
[[nodiscard]] int writeLine(std::string_view line);

// Whether standard output is a pipe or a socket, the only kinds whose reader can go away unseen
// while nothing is written. Decided once, at the start of a run.
bool stdoutCanLoseReader();

// 0 while the reader of standard output is there. Once it has gone, this does what the next
// write would do: under SIGPIPE's default action the process ends through SIGPIPE; otherwise it
// returns that write's errno (EPIPE, or an error a TCP socket holds, such as ECONNRESET).
[[nodiscard]] int stdoutReaderGone();
