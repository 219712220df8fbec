// Twin of arbolade/write_all.h: the two programs share no code, so each keeps this copy, and
// scripts/lint fails when the two differ but for the program's name.
//
// Writing a whole byte text to a file descriptor, with no buffer between.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd` with write(2): one call when the system takes everything at
// once, more to complete a short write, to retry after EINTR, or after waiting with poll(2) until
// a non-blocking descriptor takes more. Returns 0, or the errno of the write or the poll that
// failed; a write that takes nothing counts as ENOSPC. What a short write took stays written, so
// a device that fills up, or a file that reaches its size limit, keeps the start of the text. A
// reader that has gone ends the process through SIGPIPE, under that signal's default action.
[[nodiscard]] int writeAll(int fd, std::string_view bytes);
