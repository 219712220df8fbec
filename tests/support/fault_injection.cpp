#include "tests/support/fault_injection.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "tests/support/address_sanitizer.h"
#include "tests/support/child_process.h"

namespace {

constexpr std::string_view kStrace = STRACE_PATH;

}  // namespace

std::vector<std::string> underStrace(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& injections,
                                     std::string& whyNot) {
  if (kStrace.empty()) {
    whyNot = "strace was not found when the build was configured";
    return {};
  }
  std::vector<std::string> traced{std::string(kStrace), "-f", "-qq", "-o", "/dev/null"};
#if TESTS_ASAN
  // LeakSanitizer stops the process with ptrace(2) to look for leaks as it exits, which it cannot
  // do while strace traces it.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  traced.insert(traced.end(),
                {"-E", "ASAN_OPTIONS=" + std::string(asanOptions == nullptr ? "" : asanOptions) +
                           ":detect_leaks=0"});
#endif
  // Whether strace can trace at all here: it traces a run of its own that prints its version.
  std::vector<std::string> probe = traced;
  probe.insert(probe.end(), {std::string(kStrace), "-V"});
  ChildOptions probeOptions;
  probeOptions.timeLimit = std::chrono::seconds(60);
  if (const ChildOutcome run = runChild(probe, probeOptions); run.exitStatus != 0) {
    whyNot = "strace cannot trace here: " + run.err;
    return {};
  }
  for (const std::string& injection : injections) {
    traced.insert(traced.end(), {"-e", "inject=" + injection});
  }
  traced.insert(traced.end(), argv.begin(), argv.end());
  return traced;
}
