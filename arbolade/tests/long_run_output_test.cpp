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
// line of each max-heap not seen before, then the count.
std::string expectedOutput(Values a) {
  std::string out;
  std::set<Values> printed;
  const auto take = [&](const Values& arrangement) {
    if (isMaxHeap(arrangement) && printed.insert(arrangement).second) out += lineFor(arrangement);
  };
  // c[i] counts the exchanges made at position i since the positions below it were last reset.
  std::vector<std::size_t> c(a.size(), 0);
  take(a);
  for (std::size_t i = 1; i < a.size();) {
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
