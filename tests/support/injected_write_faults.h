// Faults of standard output that only the kernel can give, injected by strace into a run's
// writes and polls: one table of cases for both programs, each of which instantiates
// InjectedWriteFaultTest with a run of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

// A run that writes its whole output and ends with status 0 when nothing fails.
struct WritingRun {
  std::string program;            // the name that begins its messages, "arbolade"
  std::vector<std::string> argv;  // the program's path and its arguments
  std::string output;             // all that it writes
  std::chrono::seconds timeLimit;
};

class InjectedWriteFaultTest : public ::testing::TestWithParam<WritingRun> {};
