// Runs the arbolade binary with fork/exec and no shell, so that any byte can be an argument.
#pragma once

#include <string>
#include <vector>

struct Outcome {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when a signal ended the process
  int signal = 0;
};

// Runs to the end, collecting standard output and standard error.
Outcome runArbolade(const std::vector<std::string>& args);

// Runs with standard output sent to `path` (for example /dev/full), collecting standard error.
Outcome runArboladeWithStdout(const std::vector<std::string>& args, const std::string& path);

// Reads standard output up to and including its first line feed, then closes the pipe and waits.
Outcome runArboladeReadingOneLine(const std::vector<std::string>& args);
