// Faults that only the kernel can give a program, such as poll(2) failing for want of memory,
// injected into its system calls by strace(1), which is found when the build is configured.
#pragma once

#include <string>
#include <vector>

// The argument list that runs `argv` under strace with each of `injections` (as strace's
// `-e inject=` takes them, such as "poll:error=ENOMEM"), its trace thrown away. Empty when strace
// is missing or cannot trace here (as where ptrace(2) is not permitted), and `whyNot` then says
// which.
std::vector<std::string> underStrace(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& injections,
                                     std::string& whyNot);
