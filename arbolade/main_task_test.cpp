#include "arbolade/main_task.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arbolade/handover/owned_list.h"
#include "arbolade/heap/types.h"
#include "arbolade/list_text.h"

namespace {

using List = std::vector<std::int64_t>;

// The lines written, and how many the writer takes before it fails as a closed pipe would.
std::vector<std::string> written;
std::size_t linesBeforeFailing = 0;

int writeUntilFull(std::string_view line) {
  written.emplace_back(line);
  return written.size() < linesBeforeFailing ? 0 : EPIPE;
}

// The run's lines, the summary line aside, done plainly: Heap's algorithm, the parent rule and a
// set of the list texts printed; at most `most` lines.
void plainLines(std::size_t k, List& a, std::set<std::string>& seen, std::vector<std::string>& out,
                std::size_t most) {
  if (out.size() == most) return;
  if (k == 1) {
    for (std::size_t j = 1; j < a.size(); ++j) {
      if (a[j] > a[(j - 1) / 2]) return;
    }
    const std::string text = listText(a);
    if (!seen.insert(text).second) return;
    out.push_back(heap::ToString(heap::Heap{a}) + '\t' + text + '\n');
    return;
  }
  plainLines(k - 1, a, seen, out, most);
  for (std::size_t i = 0; i + 1 < k; ++i) {
    std::swap(a[k % 2 == 0 ? i : 0], a[k - 1]);
    plainLines(k - 1, a, seen, out, most);
  }
}

TEST(EnumerateHeapsTest, EveryCountPrintsThePlainRunsLines) {
  // The main task has code of its own for each count up to kMostFixedCount, and past it the code
  // of any count. Distinct values, falling, so that heaps come early whatever the count: each run
  // is stopped by its writer after its first lines, or ends by itself.
  constexpr std::size_t kMostLines = 40;
  for (std::size_t n = 1; n <= kMostFixedCount + 3; ++n) {
    List values;
    for (std::size_t i = 0; i < n; ++i)
      values.push_back(static_cast<std::int64_t>(5 * (n - i)) - 30);
    List working = values;
    std::set<std::string> seen;
    std::vector<std::string> want;
    plainLines(n, working, seen, want, kMostLines);
    written.clear();
    linesBeforeFailing = kMostLines;
    const RunResult run = enumerateHeaps(values, {writeUntilFull, nullptr});
    const bool stopped = want.size() == kMostLines;
    if (!stopped) want.push_back(std::to_string(want.size()) + " heaps possible\n");
    EXPECT_EQ(written, want) << n << " values";
    EXPECT_EQ(run.writeError, stopped ? EPIPE : 0) << n << " values";
  }
}

TEST(EnumerateHeapsTest, RepeatsArePrintedOnceWhateverTheCount) {
  // Equal values make every arrangement a repeat of one of a few: each count's whole run.
  for (std::size_t n = 1; n <= 8; ++n) {
    const struct {
      const char* name;
      List values;
    } cases[] = {
        {"all equal", List(n, -4)},
        {"two values",
         [n] {
           List values;
           for (std::size_t i = 0; i < n; ++i)
             values.push_back(i % 2 == 0 ? 7 : std::numeric_limits<std::int64_t>::min());
           return values;
         }()},
    };
    for (const auto& c : cases) {
      List working = c.values;
      std::set<std::string> seen;
      std::vector<std::string> want;
      plainLines(n, working, seen, want, std::numeric_limits<std::size_t>::max());
      want.push_back(std::to_string(want.size()) + " heaps possible\n");
      written.clear();
      linesBeforeFailing = std::numeric_limits<std::size_t>::max();
      const RunResult run = enumerateHeaps(c.values, {writeUntilFull, nullptr});
      EXPECT_EQ(written, want) << c.name << ", " << n << " values";
      EXPECT_EQ(run.writeError, 0);
    }
  }
}

}  // namespace
