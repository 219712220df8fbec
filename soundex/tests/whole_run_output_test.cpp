// Whole runs of the soundex binary: the exact bytes of the key line, standard error and the exit
// status, for a name, no name, and a program name that is never taken for the name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "soundex/tests/run_soundex.h"
#include "soundex/tests/test_text.h"

namespace {

using namespace std::string_view_literals;

TEST(WholeRunOutputTest, PrintsTheQuotedKeyLine) {
  const struct {
    std::vector<std::string> args;
    std::string_view want;
  } cases[] = {
      // clang-format off
      {{"Robert"}, "\"r163\"\n"},
      {{"Robert", "Smith"}, "\"r163\"\n"},  // further arguments are ignored
      {{"X-ray"}, "\"x\\x0060\"\n"},
      {{"\"ab"}, "\"\\\"100\"\n"},
      {{"\\x"}, "\"\\\\200\"\n"},
      {{"\tx"}, "\"\\t200\"\n"},
      {{" bob"}, "\" 100\"\n"},
      {{"Émile"}, "\"é540\"\n"},
      {{"\u00a0b"}, "\"\\u00a0100\"\n"},
      {{"\x7f" "b"}, "\"\\x7f100\"\n"},
      {{"\U000E0001" "123"}, "\"\\U000e0001\\x00\\x00\\x00\"\n"},  // the longest line, 25 bytes
      {{"\xff\xfe" "abc"}, "\"\uFFFD\\x0012\"\n"},  // any bytes reach the program unchanged; each ill-formed one is read as U+FFFD
      {{""}, "\"\"\n"sv},  // the empty name has the empty key
      // clang-format on
  };
  for (const auto& c : cases) {
    const ChildOutcome got = runSoundex(c.args);
    const std::string name = hexBytes(c.args[0]);
    EXPECT_EQ(hexBytes(got.out), hexBytes(c.want)) << "soundex " << name;
    EXPECT_EQ(got.err, "") << "soundex " << name;
    EXPECT_EQ(got.exitStatus, 0) << "soundex " << name;
  }
}

TEST(WholeRunOutputTest, MissingNameIsAUsageError) {
  const ChildOutcome got = runSoundex({});
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "usage: soundex NAME\n");
  EXPECT_EQ(got.exitStatus, 2);
}

TEST(WholeRunOutputTest, TheProgramNameIsNeverTheName) {
  // As `exec -a Robert soundex` runs it: argv[0] is a name, and must still not be keyed.
  const struct {
    const char* programName;
    std::vector<std::string> args;
    std::string want;
    std::string wantErr;
    int wantExitStatus;
  } cases[] = {
      // clang-format off
      {"Robert", {}, "", "usage: soundex NAME\n", 2},
      {"Smith", {"Robert"}, "\"r163\"\n", "", 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.programName = c.programName;
    const ChildOutcome got = runSoundex(c.args, options);
    const std::string where = std::string("argv[0] ") + c.programName;
    EXPECT_EQ(got.out, c.want) << where;
    EXPECT_EQ(got.err, c.wantErr) << where;
    EXPECT_EQ(got.exitStatus, c.wantExitStatus) << where;
  }
}

}  // namespace
