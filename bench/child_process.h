// Running a program as a child process, its standard output sent to /dev/null.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  double seconds;  // wall time from spawn to reaping
  int status;      // the exit status, or -1 when a signal ended the program
};

ChildRun runToDevNull(const std::vector<std::string>& argv);
