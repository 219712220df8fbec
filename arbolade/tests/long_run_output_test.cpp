// Whole runs long enough to span many looks for a reader that has gone (arbolade looks about once
// every 2^20 values: 3 times in a run over 9 values, 34 times over 10), compared byte for byte
// with what this test works out itself. Its reference is written here from the published
// algorithms and takes nothing from arbolade's code: Heap's algorithm in its iterative form, the
// max-heap test, the tree and list texts, and the repeats dropped through a set of the lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "arbolade/tests/run_arbolade.h"

namespace {

using namespace std::chrono_literals;
using Values = std::vector<std::int64_t>;

bool isMaxHeap(const Values& a) {
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[(i - 1) / 2] < a[i]) return false;
  }
  return true;
}

// The node at `i`: its value, then each child's node in parentheses.
void appendNode(const Values& a, std::size_t i, std::string& text) {
  text += std::to_string(a[i]);
  for (const std::size_t child : {2 * i + 1, 2 * i + 2}) {
    if (child >= a.size()) break;
    text += " (";
    appendNode(a, child, text);
    text += ')';
  }
}

std::string lineFor(const Values& a) {
  std::string line = "(";
  appendNode(a, 0, line);
  line += ")\t[";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i != 0) line += ' ';
    line += std::to_string(a[i]);
  }
  line += "]\n";
  return line;
}

// The whole output for the values `a`: every arrangement in the order of Heap's algorithm, the
// line of each max-heap not seen before, then the count. Only the first `mostLines` lines when
// there are more heaps than that.
std::string expectedOutput(Values a,
                           std::size_t mostLines = std::numeric_limits<std::size_t>::max()) {
  std::string out;
  std::set<Values> printed;
  const auto take = [&](const Values& arrangement) {
    if (isMaxHeap(arrangement) && printed.insert(arrangement).second) out += lineFor(arrangement);
  };
  // c[i] counts the exchanges made at position i since the positions below it were last reset.
  std::vector<std::size_t> c(a.size(), 0);
  take(a);
  for (std::size_t i = 1; i < a.size() && printed.size() < mostLines;) {
    if (c[i] < i) {
      std::swap(a[i % 2 == 0 ? 0 : c[i]], a[i]);
      take(a);
      ++c[i];
      i = 1;
    } else {
      c[i] = 0;
      ++i;
    }
  }
  if (printed.size() >= mostLines) return out;
  return out + std::to_string(printed.size()) + " heaps possible\n";
}

// Where two outputs first part, for a failure message that a reader can take in.
std::string firstDifference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t lineStart = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
  const auto lineAt = [from](const std::string& text) {
    return text.substr(from, text.find('\n', from) - from);
  };
  std::ostringstream message;
  message << "got " << got.size() << " bytes, want " << want.size() << "; they part at byte " << at
          << ", in the line\n  got:  " << lineAt(got) << "\n  want: " << lineAt(want);
  return message.str();
}

struct LongRun {
  const char* name;
  std::vector<std::string> args;
  // The number of max-heaps on n distinct values (OEIS A056971), which the reference must give
  // too; 0 for values that repeat.
  std::size_t publishedCount;
};

// In these orders a look falls on an arrangement whose line is printed there, and would come
// later or not at all were that arrangement skipped (with a value that repeats, a swap of equal
// values often sends the same list again at once, which would hide the loss).
// clang-format off
const LongRun kLongRuns[] = {
    {"NineDistinct", {"5", "7", "8", "4", "1", "6", "3", "9", "2"}, 896},
    {"NineRepeated", {"2", "2", "7", "6", "3", "4", "1", "5", "3"}, 0},
    {"TenDistinct", {"9", "8", "4", "1", "7", "6", "3", "5", "2", "10"}, 3360},
    {"TenRepeated", {"3", "2", "5", "5", "4", "4", "3", "1", "6", "1"}, 0},
};
// clang-format on

std::string expectedOutput(const LongRun& run) {
  Values values;
  for (const std::string& arg : run.args) values.push_back(std::stoll(arg));
  return expectedOutput(values);
}

// Far above the tenth of a second that the longest of these runs takes in an optimised build, and
// the seconds it takes under the sanitizers.
constexpr auto kLongRunLimit = 120s;

enum class Destination : std::uint8_t { Pipe, RegularFile, DevNull };

class LongRunOutputTest : public ::testing::TestWithParam<std::tuple<LongRun, Destination>> {};

TEST_P(LongRunOutputTest, IsTheWholeOutputOfTheReference) {
  const auto& [longRun, destination] = GetParam();
  const std::string want = expectedOutput(longRun);
  if (longRun.publishedCount != 0) {
    ASSERT_TRUE(want.ends_with("\n" + std::to_string(longRun.publishedCount) + " heaps possible\n"))
        << "the reference itself is wrong";
  }
  ChildOptions options;
  options.timeLimit = kLongRunLimit;
  std::string file;
  if (destination == Destination::RegularFile) {
    file = ::testing::TempDir() + "arbolade_long_run_" + longRun.name + "_" +
           std::to_string(::getpid());
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = file;
  } else if (destination == Destination::DevNull) {
    options.stdoutKind = StdoutKind::Path;
    options.stdoutPath = "/dev/null";
  }
  const ChildOutcome run = runArbolade(longRun.args, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  std::string got = run.out;
  if (destination == Destination::RegularFile) {
    std::ifstream in(file, std::ios::binary);
    got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
  }
  if (destination != Destination::DevNull) {
    EXPECT_TRUE(got == want) << firstDifference(got, want);
  }
}

std::string caseName(const ::testing::TestParamInfo<LongRunOutputTest::ParamType>& param) {
  const char* const destinations[] = {"ToAPipe", "ToARegularFile", "ToDevNull"};
  return std::string(std::get<0>(param.param).name) +
         destinations[static_cast<int>(std::get<1>(param.param))];
}

INSTANTIATE_TEST_SUITE_P(, LongRunOutputTest,
                         ::testing::Combine(::testing::ValuesIn(kLongRuns),
                                            ::testing::Values(Destination::Pipe,
                                                              Destination::RegularFile,
                                                              Destination::DevNull)),
                         caseName);

TEST(EveryListLengthTest, TheFirstLinesAreTheReferences) {
  // Each arrangement is copied along a path of its own for each count of values up to 16, and by
  // a loop past that. For every count from 1 to 20 (descending values, so that the first
  // arrangement is a heap and lines come often), the first 200 lines, or the whole output while
  // it is shorter, must be the reference's. They span some 33,000 arrangements, over which each
  // of the first eight positions takes new values, each copied over the values of the copy
  // before; past them, a value left uncopied shows in the first line, as what the fresh block
  // held.
  constexpr std::size_t kLines = 200;
  for (std::int64_t n = 1; n <= 20; ++n) {
    Values values;
    std::vector<std::string> args;
    for (std::int64_t v = n; v >= 1; --v) {
      values.push_back(v);
      args.push_back(std::to_string(v));
    }
    const std::string want = expectedOutput(values, kLines);
    ChildOptions options;
    options.closeAfterLines = kLines;
    // Twenty runs of 60 s fit the test's TIMEOUT; each ends in milliseconds.
    options.timeLimit = 60s;
    const ChildOutcome run = runArbolade(args, options);
    EXPECT_FALSE(run.timedOut) << n << " values";
    EXPECT_EQ(run.err, "") << n << " values";
    EXPECT_TRUE(run.out == want) << n << " values: " << firstDifference(run.out, want);
  }
}

TEST(LongRunToASocketTest, AReaderThatHasOnlyStoppedSendingGetsEveryLine) {
  // A peer that shuts down its own sending side still reads: its socket shows the read side of
  // the child's end shut, which is no sign that the reader has gone.
  const LongRun& longRun = kLongRuns[2];
  const std::string want = expectedOutput(longRun);
  // clang-format off
  const struct { const char* name; StdoutKind stdoutKind; } cases[] = {
      {"Unix-domain stream socket", StdoutKind::Socket},
      {"TCP connection", StdoutKind::TcpSocket},
  };
  // clang-format on
  CasesLeftOut leftOut;
  for (const auto& c : cases) {
    if (leftOut.leaveOut(c.stdoutKind, c.name)) continue;
    ChildOptions options;
    options.stdoutKind = c.stdoutKind;
    options.halfCloseFirst = true;
    options.timeLimit = kLongRunLimit;
    const ChildOutcome run = runArbolade(longRun.args, options);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_TRUE(run.out == want) << c.name << ": " << firstDifference(run.out, want);
  }
  // In a network namespace of its own (`unshare -n`) the loopback interface is down.
  if (leftOut.any()) GTEST_SKIP() << leftOut.reason();
}

}  // namespace
