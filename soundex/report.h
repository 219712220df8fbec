// Twin of arbolade/report.h (the programs share no code; scripts/lint keeps the pair alike).
//
// How soundex ends a run that fails: with one line on standard error, "soundex: WHAT", also when
// memory has run out.
#pragma once

// Readies the process, before anything can fail, for every failure to end with its line. A small
// block is held back and given back just before std::bad_alloc is thrown, to store the exception
// in: under a tight address-space limit the C++ runtime's emergency pool for exceptions may be
// missing, and the throw would end in std::terminate. SIGXFSZ is ignored, so that a write past
// RLIMIT_FSIZE fails with EFBIG and is reported. The signals that end a run from outside end it
// between two lines only (endBetweenTextsOnly, soundex/write_all.h). False when not even the
// block could be had: nothing could be thrown, and the caller reports the lack at once.
[[nodiscard]] bool prepareReports();

// Writes one line to standard error, in one write: "soundex: WHAT" or "soundex: WHAT: DETAIL".
// Nothing is allocated, so this works when memory has run out. Should standard error fail as
// well, nothing more can be said; the exit status still tells.
void report(const char* what, const char* detail = nullptr);

// Reports a write to standard output that failed with `error`: "out of memory" for ENOMEM, which
// the system gives when it lacks the memory to write or to wait until it can, and otherwise
// "write error: " with the system's description of the error (ENOSPC, "No space left on device",
// also for a write that took nothing, see writeAll).
void reportWriteError(int error);
