// arbolade end to end against its three floors, the same work done in one task: the best floor
// (arbolade's own code, no hand-over), the plain floor (std::vector copies, a node-based set) and
// the tight floor (the fixed work alone: recursion, a copy into a reused block, the heap test);
// with --baseline=PATH, also against another arbolade binary, such as an earlier version's, and
// with --distribution=PATH against arbolade as a distribution builds it (bench/run's). Each
// is timed as a whole process over the same arguments, by the child's CPU time, after its output
// has been checked byte for byte against arbolade's. Also the start of soundex against /bin/true.
// Prints a summary of medians, each with the fastest and slowest run; --full also prints Google
// Benchmark's table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// Enough that the median holds on a machine whose other work comes and goes: with nine, the ratio
// of two builds of the same code moved by up to a tenth from one run of bench/run to the next.
constexpr int kRepetitions = 25;
constexpr std::int64_t kSizes[] = {10, 11};

struct Program {
  const char* name;  // as the benchmark and the summary call it
  const char* path;
  // The summary gives this program's time over arbolade's, rather than arbolade's over its.
  bool againstArbolade = false;
};

constexpr Program kArbolade{"arbolade", ARBOLADE_PATH};

// The binaries that --baseline and --distribution name, or empty.
std::string baselinePath;
std::string distributionPath;

// What arbolade is compared with: its floors, and the binaries that --baseline and --distribution
// name.
std::vector<Program> yardsticks() {
  std::vector<Program> programs{{"best floor", BEST_FLOOR_PATH},
                                {"plain floor", PLAIN_FLOOR_PATH},
                                {"tight floor", TIGHT_FLOOR_PATH}};
  if (!baselinePath.empty()) programs.push_back({"baseline", baselinePath.c_str()});
  if (!distributionPath.empty()) {
    programs.push_back({"distribution build", distributionPath.c_str(), true});
  }
  return programs;
}

std::int64_t factorial(std::int64_t n) { return n <= 1 ? 1 : n * factorial(n - 1); }

// Runs argv with its standard output sent to the file at `path`.
ChildOutcome runToFile(const std::vector<std::string>& argv,
                       const std::string& path = "/dev/null") {
  ChildOptions options;
  options.stdoutKind = StdoutKind::Path;
  options.stdoutPath = path;
  return runChild(argv, options);
}

std::vector<std::string> command(const char* path, std::int64_t n) {
  std::vector<std::string> argv{path};
  for (std::int64_t v = 1; v <= n; ++v) argv.push_back(std::to_string(v));
  return argv;
}

void WholeRun(benchmark::State& state, const char* path) {
  const std::vector<std::string> argv = command(path, state.range(0));
  for (auto _ : state) {
    const ChildOutcome run = runToFile(argv);
    if (run.exitStatus != 0) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(run.cpuSeconds);
  }
}

void ProcessStart(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) state.SetIterationTime(runToFile(argv).seconds);
}

double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

double slowest(const std::vector<double>& times) {
  return *std::max_element(times.begin(), times.end());
}

void registerBenchmarks() {
  std::vector<Program> programs = yardsticks();
  programs.insert(programs.begin(), kArbolade);
  for (const Program& program : programs) {
    auto* benchmark = benchmark::RegisterBenchmark(program.name, WholeRun, program.path);
    for (const std::int64_t n : kSizes) benchmark->Arg(n);
    benchmark->UseManualTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest)
        ->ComputeStatistics("max", slowest)
        ->Unit(benchmark::kMillisecond);
  }
  const std::vector<std::vector<std::string>> starts = {{SOUNDEX_PATH, "Robert"}, {"/bin/true"}};
  for (const auto& argv : starts) {
    // Google Benchmark 1.7 (Debian 12) takes the name only as a C string.
    const std::string name = "start " + argv[0];
    benchmark::RegisterBenchmark(name.c_str(),  // NOLINT(readability-redundant-string-cstr)
                                 ProcessStart, argv)
        ->UseManualTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  }
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A yardstick that printed something else would make any ratio meaningless.
bool yardsticksMatchArbolade() {
  char folder[] = "/tmp/arbolade-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return false;
  const std::string want = std::string(folder) + "/arbolade";
  const std::string got = std::string(folder) + "/floor";
  bool same = true;
  for (const std::int64_t n : kSizes) {
    runToFile(command(kArbolade.path, n), want);
    const std::string wantText = fileText(want);
    for (const Program& yardstick : yardsticks()) {
      runToFile(command(yardstick.path, n), got);
      if (fileText(got) != wantText || wantText.empty()) {
        std::fprintf(stderr, "benchmarks: the %s's output for n = %lld differs from arbolade's\n",
                     yardstick.name, static_cast<long long>(n));
        same = false;
      }
    }
  }
  std::remove(want.c_str());
  std::remove(got.c_str());
  ::rmdir(folder);
  return same;
}

// Keeps the median, fastest and slowest of the repetitions, in seconds, and prints the figures
// that were measured.

// A run that failed or was skipped: Google Benchmark 1.8 (Debian 13) says so in `skipped`, 1.7
// (Debian 12) in `error_occurred`.
template <typename Run>
bool failed(const Run& run) {
  if constexpr (requires { run.skipped; }) {
    return run.skipped != 0;
  } else {
    return run.error_occurred;
  }
}

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(bool fullTable, OutputOptions options)
      : ConsoleReporter(options), fullTable_(fullTable) {}

  bool ReportContext(const Context& context) override {
    return !fullTable_ || ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    if (fullTable_) ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (failed(run)) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      const double seconds = run.GetAdjustedRealTime() * nanosecondsPerUnit(run.time_unit) / 1e9;
      if (run.aggregate_name == "median") {
        seconds_[name].median = seconds;
      } else if (run.aggregate_name == "min") {
        seconds_[name].fastest = seconds;
      } else if (run.aggregate_name == "max") {
        seconds_[name].slowest = seconds;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("%sMedians of %d runs (fastest to slowest), CPU time of each whole process:\n",
                fullTable_ ? "\n" : "", kRepetitions);
    for (const std::int64_t n : kSizes) printArrangementLine(n);
    const auto soundex = seconds_.find(std::string("start ") + SOUNDEX_PATH);
    const auto binTrue = seconds_.find("start /bin/true");
    if (soundex != seconds_.end() && binTrue != seconds_.end()) {
      std::printf("  start: soundex Robert %.0f us, /bin/true %.0f us, ratio %.2f\n",
                  soundex->second.median * 1e6, binTrue->second.median * 1e6,
                  soundex->second.median / binTrue->second.median);
    }
  }

 private:
  struct Spread {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
  };

  // arbolade's time per arrangement beside each yardstick's that was measured, with the ratio of
  // their medians.
  void printArrangementLine(std::int64_t n) {
    // Appended, not "/" + to_string(n): g++ 12 at -O3 warns falsely of that (-Wrestrict).
    std::string suffix = "/";
    suffix += std::to_string(n);
    const auto whole = seconds_.find(kArbolade.name + suffix);
    if (whole == seconds_.end()) return;
    const double nanoseconds = 1e9 / static_cast<double>(factorial(n));
    const auto perArrangement = [nanoseconds](const Spread& spread) {
      std::ostringstream text;
      text.precision(2);
      text << std::fixed << spread.median * nanoseconds << " ns (" << spread.fastest * nanoseconds
           << " to " << spread.slowest * nanoseconds << ")";
      return text.str();
    };
    std::ostringstream line;
    line.precision(2);
    line << std::fixed << "  n = " << n << ": arbolade " << perArrangement(whole->second)
         << " per arrangement";
    for (const Program& yardstick : yardsticks()) {
      const auto time = seconds_.find(yardstick.name + suffix);
      if (time == seconds_.end()) continue;
      line << "; " << yardstick.name << " " << perArrangement(time->second);
      if (yardstick.againstArbolade) {
        line << ", " << time->second.median / whole->second.median << "x arbolade";
      } else {
        line << ", ratio " << whole->second.median / time->second.median;
      }
    }
    std::printf("%s\n", line.str().c_str());
  }

  static double nanosecondsPerUnit(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }

  bool fullTable_;
  std::map<std::string, Spread> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  bool fullTable = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--full") {
      fullTable = true;
    } else if (arg.starts_with("--baseline=")) {
      baselinePath = arg.substr(arg.find('=') + 1);
    } else if (arg.starts_with("--distribution=")) {
      distributionPath = arg.substr(arg.find('=') + 1);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  if (!yardsticksMatchArbolade()) return 1;
  registerBenchmarks();
  const auto color = ::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                  : benchmark::ConsoleReporter::OO_None;
  SummaryReporter reporter(fullTable, static_cast<benchmark::ConsoleReporter::OutputOptions>(
                                          benchmark::ConsoleReporter::OO_Tabular | color));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
