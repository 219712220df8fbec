// Runs the arbolade binary with exactly these arguments after the program name, no shell between.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// The time limit of a run whose options set none: far beyond the milliseconds that the short
// runs take, even under the sanitizers, so that a run that never ends fails as its own case.
inline constexpr std::chrono::seconds kArboladeRunLimit{60};

inline ChildOutcome runArbolade(const std::vector<std::string>& args,
                                const ChildOptions& options = {}) {
  std::vector<std::string> argv{ARBOLADE_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildOptions bounded = options;
  if (bounded.timeLimit.count() == 0) bounded.timeLimit = kArboladeRunLimit;
  return runChild(argv, bounded);
}
