// Running a program as a child process, its standard output sent to a file (by default
// /dev/null).
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  double wallSeconds;  // from spawn to reaping
  double cpuSeconds;   // the child's user and system time
  int status;          // as waitpid reports it
};

ChildRun runToFile(const std::vector<std::string>& argv, const std::string& path = "/dev/null");
