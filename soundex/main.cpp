// soundex NAME: prints the phonetic key of NAME as one quoted line, such as "r163" for Robert.
#include <cstring>
#include <string>

#include <unistd.h>

#include "phonetic_key.h"
#include "quoted_form.h"
#include "write_all.h"

namespace {

constexpr int kWriteFailed = 1;
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    writeAll(STDERR_FILENO, "usage: soundex NAME\n");
    return kUsageError;
  }
  // Arguments after the name are ignored.
  const std::string zork = soundex(argv[1]);
  const std::string line = quotedForm(zork) + '\n';
  // A reader that went away ends the process through SIGPIPE, left at its default action; any
  // other failure is reported, since losing the key silently would look like success.
  if (const int error = writeAll(STDOUT_FILENO, line); error != 0) {
    const std::string message = std::string("soundex: write error: ") + std::strerror(error) + '\n';
    writeAll(STDERR_FILENO, message);
    return kWriteFailed;
  }
  return 0;
}
