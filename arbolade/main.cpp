// arbolade: prints every distinct arrangement of its integer arguments that is a max-heap, as tree
// text and list text, then how many there were. It has no usage error: every argument is read or
// skipped.
#include "arbolade/exit_status.h"
#include "arbolade/integer_argument.h"
#include "arbolade/main_task.h"
#include "arbolade/output.h"
#include "arbolade/report.h"

int main(int argc, char** argv) {
  return runReported([argc, argv] {
    const bool watchReader = stdoutCanLoseReader();
    const RunResult run = enumerateHeaps(readIntegers(argc, argv),
                                         {writeLine, watchReader ? stdoutReaderGone : nullptr});
    if (run.writeError != 0) {
      reportWriteError(run.writeError);
      return kExitFailure;
    }
    return kExitSuccess;
  });
}
