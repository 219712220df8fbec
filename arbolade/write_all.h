// Twin of soundex/write_all.h (the programs share no code; scripts/lint keeps the pair alike).
//
// Writing a whole byte text to a file descriptor, with no buffer between.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd` with write(2): one call when the system takes everything at
// once, more to complete a short write, to retry after EINTR, or after waiting with poll(2) until
// a non-blocking descriptor takes more. Returns 0, or the errno of the write or the poll that
// failed; a write that takes nothing counts as ENOSPC. What a short write took stays written, so
// a device that fills up, or a file that reaches its size limit, keeps the start of the text. A
// reader that has gone ends the process through SIGPIPE, under that signal's default action; on
// a Unix-domain socket also one that left data unread (see meetGoneReader). Under
// endBetweenTextsOnly, a signal that would end the process mid-text ends it once the text is
// whole, or before it is begun.
[[nodiscard]] int writeAll(int fd, std::string_view bytes);

// The errno of a write to `fd` that failed with `error`, with a reader that has gone from a
// Unix-domain socket met as a pipe's: when it leaves data unread the system fails the next write
// with ECONNRESET instead of EPIPE, so that becomes EPIPE, and on a stream socket SIGPIPE is
// raised first, as a pipe raises it (a seqpacket socket raises none). A TCP reset stays
// ECONNRESET; any other error is returned as it is.
[[nodiscard]] int meetGoneReader(int fd, int error);

// Catches the signals that end a run from outside (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
// SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF), each one that is at its default action, so
// that none cuts a text: one that comes during writeAll is held until the text is whole, or ends
// the process at once while nothing of it is written yet, and one that comes at any other time
// ends the process at once. Either way the process ends by that signal, at its default action,
// so that its status is what a shell expects. The first such signal puts them all back to their
// default actions, so that a second one ends the process at once, even mid-text, should a reader
// stop taking it. Signals that are ignored stay ignored.
void endBetweenTextsOnly();
