// soundex NAME: prints the phonetic key of NAME as one quoted line, such as "r163" for Robert.
#include <unistd.h>

#include <string>

#include "soundex/exit_status.h"
#include "soundex/phonetic_key.h"
#include "soundex/quoted_form.h"
#include "soundex/report.h"
#include "soundex/write_all.h"

namespace {

// No name was given: soundex's one exit status of its own.
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char* argv[]) {
  return runReported([argc, argv] {
    if (argc < 2) {
      static_cast<void>(writeAll(STDERR_FILENO, "usage: soundex NAME\n"));
      return kExitUsage;
    }
    // Arguments after the name are ignored.
    const std::string zork = soundex(argv[1]);
    const std::string line = quotedForm(zork) + '\n';
    // A reader that went away ends the process through SIGPIPE, left at its default action; any
    // other failure is reported, since losing the key silently would look like success.
    if (const int error = writeAll(STDOUT_FILENO, line); error != 0) {
      reportWriteError(error);
      return kExitFailure;
    }
    return kExitSuccess;
  });
}
