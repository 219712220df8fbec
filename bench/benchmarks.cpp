// arbolade end to end against the no-queue floor, per arrangement and as a ratio, and the start of
// soundex against /bin/true. A summary follows the usual report.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "no_queue_floor.h"

namespace {

std::int64_t factorial(std::int64_t n) { return n <= 1 ? 1 : n * factorial(n - 1); }

std::vector<std::string> arboladeCommand(std::int64_t n) {
  std::vector<std::string> argv{ARBOLADE_PATH};
  for (std::int64_t v = 1; v <= n; ++v) argv.push_back(std::to_string(v));
  return argv;
}

void ArboladeEndToEnd(benchmark::State& state) {
  const std::vector<std::string> argv = arboladeCommand(state.range(0));
  for (auto _ : state) state.SetIterationTime(runToDevNull(argv).seconds);
}

void NoQueueFloor(benchmark::State& state) {
  std::vector<std::int64_t> values;
  for (std::int64_t v = 1; v <= state.range(0); ++v) values.push_back(v);
  const int devNull = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    benchmark::DoNotOptimize(enumerateWithoutQueue(values, devNull));
  }
  ::close(devNull);
}

[[maybe_unused]] void ProcessStart(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) state.SetIterationTime(runToDevNull(argv).seconds);
}

BENCHMARK(ArboladeEndToEnd)
    ->Arg(10)
    ->Arg(11)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NoQueueFloor)
    ->Arg(10)
    ->Arg(11)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
#ifdef SOUNDEX_PATH
BENCHMARK_CAPTURE(ProcessStart, soundex, std::vector<std::string>{SOUNDEX_PATH, "Robert"})
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ProcessStart, bin_true, std::vector<std::string>{"/bin/true"})
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
#endif

// Keeps the medians of the repetitions and prints the figures that matter at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      seconds_[name] = run.GetAdjustedRealTime() / 1e9 * timeUnitsPerNanosecond(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSummary (medians of 9 runs):\n");
    for (const std::int64_t n : {10, 11}) {
      std::string suffix = "/";
      suffix += std::to_string(n);
      const double whole = seconds_["ArboladeEndToEnd" + suffix];
      const double floor = seconds_["NoQueueFloor" + suffix];
      const double arrangements = static_cast<double>(factorial(n));
      std::printf(
          "  n = %2lld: arbolade %6.2f ns per arrangement, no-queue floor %6.2f ns, ratio %.2f\n",
          static_cast<long long>(n), whole / arrangements * 1e9, floor / arrangements * 1e9,
          whole / floor);
    }
    if (seconds_.contains("ProcessStart/soundex")) {
      const double soundex = seconds_["ProcessStart/soundex"];
      const double binTrue = seconds_["ProcessStart/bin_true"];
      std::printf("  start: soundex Robert %.0f us, /bin/true %.0f us, ratio %.2f\n", soundex * 1e6,
                  binTrue * 1e6, soundex / binTrue);
    }
  }

 private:
  // GetAdjustedRealTime is in the run's display unit; this turns it back into nanoseconds.
  static double timeUnitsPerNanosecond(benchmark::TimeUnit unit) {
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

  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
