// soundex NAME: prints the phonetic key of NAME as one quoted line, such as "r163" for Robert.
#include <unistd.h>

#include <exception>
#include <new>
#include <string>

#include "soundex/exit_status.h"
#include "soundex/phonetic_key.h"
#include "soundex/quoted_form.h"
#include "soundex/report.h"
#include "soundex/write_all.h"

int main(int argc, char* argv[]) {
  if (!prepareReports()) {
    report("out of memory");
    return kExitFailure;
  }
  if (argc < 2) {
    static_cast<void>(writeAll(STDERR_FILENO, "usage: soundex NAME\n"));
    return kExitUsage;
  }
  try {
    // Arguments after the name are ignored.
    const std::string zork = soundex(argv[1]);
    const std::string line = quotedForm(zork) + '\n';
    // A reader that went away ends the process through SIGPIPE, left at its default action; any
    // other failure is reported, since losing the key silently would look like success.
    if (const int error = writeAll(STDOUT_FILENO, line); error != 0) {
      reportWriteError(error);
      return kExitFailure;
    }
  } catch (const std::bad_alloc&) {
    report("out of memory");
    return kExitFailure;
  } catch (const std::exception& error) {
    report(error.what());
    return kExitFailure;
  }
  return kExitSuccess;
}
