// Twin of soundex/exit_status.h (the programs share no code; scripts/lint keeps the pair alike).
//
// The exit statuses that arbolade shares with soundex, and how main's work ends with one of them.
#pragma once

#include <exception>
#include <new>

#include "arbolade/report.h"

inline constexpr int kExitSuccess = 0;
// A write to standard output failed, or memory ran out; one line on standard error says which.
inline constexpr int kExitFailure = 1;

// The exit status of `work`, which returns one: once the reports are ready (prepareReports),
// whatever `work` throws ends it with its line on standard error and kExitFailure.
template <typename Work>
int runReported(Work work) {
  if (!prepareReports()) {
    report("out of memory");
    return kExitFailure;
  }
  try {
    return work();
  } catch (const std::bad_alloc&) {
    report("out of memory");
    return kExitFailure;
  } catch (const std::exception& error) {
    report(error.what());
    return kExitFailure;
  }
}
