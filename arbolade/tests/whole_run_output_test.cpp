// Whole runs of the arbolade binary, compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arbolade/tests/run_arbolade.h"

namespace {

// Arguments are compared by value, not by spelling: "+7" and "007" both come out as 7, so -1, +7
// and 007 have six arrangements but only two distinct heaps, [7 -1 7] and [7 7 -1].
TEST(WholeRunOutputTest, PrintsDistinctHeapsInSendOrderThenTheCount) {
  const struct {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      // clang-format off
      {{"3", "1", "2"}, "(3 (1) (2))\t[3 1 2]\n(3 (2) (1))\t[3 2 1]\n2 heaps possible\n"},
      {{"1", "1", "2"}, "(2 (1) (1))\t[2 1 1]\n1 heaps possible\n"},  // [2 1 1] arrives third and sixth; the first is printed
      {{"2", "2"}, "(2 (2))\t[2 2]\n1 heaps possible\n"},
      {{"5"}, "(5)\t[5]\n1 heaps possible\n"},
      {{"4", "x", "3"}, "(4 (3))\t[4 3]\n1 heaps possible\n"},
      {{"-1", "+7", "007"}, "(7 (-1) (7))\t[7 -1 7]\n(7 (7) (-1))\t[7 7 -1]\n2 heaps possible\n"},
      {{"1", "2", "3", "4"}, "(4 (3 (2)) (1))\t[4 3 1 2]\n(4 (3 (1)) (2))\t[4 3 2 1]\n(4 (2 (1)) (3))\t[4 2 3 1]\n3 heaps possible\n"},
      {{"9223372036854775807", "-9223372036854775808"}, "(9223372036854775807 (-9223372036854775808))\t[9223372036854775807 -9223372036854775808]\n1 heaps possible\n"},
      {{}, "0 heaps possible\n"},  // nothing accepted: nothing to arrange
      {{"", "+", "-", "++1", "+-1", "-+1", " 5", "5 ", "1 2", "1_000", "0x10", "1.0", "1e3", "9223372036854775808", "-9223372036854775809", "\xd9\xa1"}, "0 heaps possible\n"},
      {{"0", "-0", "+0"}, "(0 (0) (0))\t[0 0 0]\n1 heaps possible\n"},
      // clang-format on
  };
  for (const auto& c : cases) {
    const ChildOutcome run = runArbolade(c.args);
    EXPECT_FALSE(run.timedOut) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.out, c.want) << ::testing::PrintToString(c.args);
    // A rejected argument is no error: even when none is accepted, standard error stays empty and
    // the status is 0.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
}

// The largest value is the root, and the rest are shared out between the subtrees. For n = 5 the
// left subtree takes 3 of the other 4 values (4 ways) and has 2 heaps of its own, the right takes
// 1, so 4 * 2 * 1 = 8.
TEST(WholeRunOutputTest, CountsTheHeapsOfDistinctValues) {
  // clang-format off
  const std::string wantCounts[] = {"1", "1", "2", "3", "8", "20", "80"};  // for 1 to n, n = 1 to 7
  // clang-format on
  std::vector<std::string> args;
  for (int n = 1; n <= 7; ++n) {
    // The list grows from round to round, so round n runs the values 1 to n in ascending order.
    args.push_back(std::to_string(n));
    const ChildOutcome run = runArbolade(args);
    const std::string summary = wantCounts[n - 1] + " heaps possible\n";
    // With shorter output the unsigned subtraction below would wrap and substr would throw.
    ASSERT_GE(run.out.size(), summary.size());
    EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary) << n;
    // One line per heap and one for the summary: 9 for n = 5. The tail compared above would also
    // match a count of 18 there.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), std::stoi(wantCounts[n - 1]) + 1);
    EXPECT_EQ(run.exitStatus, 0) << n;
  }
}

// Were 42 taken as a value, the first case would print (42 (1)) and the second would count 1 heap
// instead of 0.
TEST(WholeRunOutputTest, TheProgramNameIsNeverAValue) {
  // As `exec -a 42 arbolade 1` runs it: argv[0] reads as an integer, and must still be skipped.
  const struct {
    const char* programName;
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      // clang-format off
      {"42", {"1"}, "(1)\t[1]\n1 heaps possible\n"},
      {"42", {}, "0 heaps possible\n"},
      {"-7", {"3", "5"}, "(5 (3))\t[5 3]\n1 heaps possible\n"},
      // clang-format on
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.programName = c.programName;
    const ChildOutcome run = runArbolade(c.args, options);
    const std::string where = std::string("argv[0] ") + c.programName;
    EXPECT_EQ(run.out, c.want) << where;
    EXPECT_EQ(run.err, "") << where;
    EXPECT_EQ(run.exitStatus, 0) << where;
  }
}

}  // namespace
