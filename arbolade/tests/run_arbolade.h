// Runs the arbolade binary with exactly these arguments after the program name, no shell between.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

inline ChildOutcome runArbolade(const std::vector<std::string>& args,
                                const ChildOptions& options = {}) {
  std::vector<std::string> argv{ARBOLADE_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return runChild(argv, options);
}
