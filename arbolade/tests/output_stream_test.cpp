// How arbolade's output meets its reader: lines as they are formed, a reader that leaves, a
// device that fails, and a list long enough to nest deeply.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "run_arbolade.h"

namespace {

std::vector<std::string> descending(int from) {
  std::vector<std::string> args;
  for (int v = from; v >= 1; --v) args.push_back(std::to_string(v));
  return args;
}

TEST(OutputStreamTest, LinesStreamAndAGoneReaderEndsTheRun) {
  // 13! arrangements would take minutes; the first is a heap, and its line arrives at once. The
  // process must then end through SIGPIPE at its next line, not run on.
  const Outcome run = runArboladeReadingOneLine(descending(13));
  EXPECT_EQ(run.out,
            "(13 (12 (10 (6) (5)) (9 (4) (3))) (11 (8 (2) (1)) (7)))\t"
            "[13 12 11 10 9 8 7 6 5 4 3 2 1]\n");
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST(OutputStreamTest, WriteErrorIsReportedWithStatusOne) {
  const std::vector<std::vector<std::string>> cases = {{"3", "1", "2"}, {}};
  for (const auto& args : cases) {
    const Outcome run = runArboladeWithStdout(args, "/dev/full");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "arbolade: write error: No space left on device\n");
  }
}

TEST(OutputStreamTest, LongArgumentListRunsWithoutCrashing) {
  // The producer nests once per value: 100000 levels before the first list is sent.
  const int n = 100000;
  const Outcome run = runArboladeReadingOneLine(descending(n));
  std::string listText = "[";
  for (int v = n; v >= 1; --v) listText += std::to_string(v) + (v > 1 ? " " : "]\n");
  ASSERT_GT(run.out.size(), listText.size());
  EXPECT_EQ(run.out.substr(0, 22), "(100000 (99999 (99997 ");
  EXPECT_EQ(run.out.substr(run.out.size() - listText.size() - 2), ")\t" + listText);
  EXPECT_EQ(run.signal, SIGPIPE);
}

}  // namespace
