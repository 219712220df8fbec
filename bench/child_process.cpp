/*
 * Runs a program through runChild with its standard output discarded, passing on only seconds and
 * exit status.
 */
#include "child_process.h"

#include "support/child_process.h"

ChildRun runToDevNull(const std::vector<std::string>& argv) {
  ChildOptions options;
  options.stdoutKind = StdoutKind::Path;
  options.stdoutPath = "/dev/null";
  const ChildOutcome outcome = runChild(argv, options);
  return {outcome.seconds, outcome.exitStatus};
}
