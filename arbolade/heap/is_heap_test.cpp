#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "arbolade/heap/types.h"

namespace {

using heap::Heap;
using heap::IsHeap;
using List = std::vector<std::int64_t>;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(IsHeapTest, DecidesTheMaxHeapProperty) {
  // clang-format off
  const struct {
    List list;
    bool want;
  } cases[] = {
      {{3, 1, 2}, true},
      {{3, 2, 1}, true},
      {{5}, true},
      {{9, 4, 7, 1}, true},
      {{-1, -5}, true},
      {{6, 5, 4, 3, 2, 1}, true},  // the last parent has a left child only
      {{7, 6, 5, 4, 3, 2, 1}, true},
      {{10, 9, 8, 7, 6, 5, 4, 3}, true},
      {{2, 2, 2}, true},  // a child equal to its parent is allowed
      {{4, 4, 3, 4}, true},
      {{1, 2}, false},
      {{5, 3, 6}, false},  // right child, after the left subtree passed
      {{9, 1, 8, 2}, false},  // inside the left subtree
      {{6, 5, 4, 3, 2, 7}, false},  // a lone left child greater than its parent
      {{0, -1}, true},
      {{-1, 0}, false},  // values compare as signed
      {{kMax, kMin}, true},
      {{kMin, kMax}, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(IsHeap(Heap{c.list}), c.want) << ::testing::PrintToString(c.list);
  }
}

TEST(IsHeapTest, EmptyListIsAHeapWithoutReadingAnElement) {
  // No storage at all behind the view: any read would fault.
  EXPECT_TRUE(IsHeap(Heap{std::span<const std::int64_t>{}}));
}

TEST(IsHeapTest, JudgesTheElementsOfItsViewOnly) {
  // A view of the first elements of a list is a tree of those alone: the 9 after them, which
  // would be the left child of 4, counts only once the view holds it. Each view is copied to a
  // list of its own size, so that a read past it is one past an allocation, which
  // AddressSanitizer reports.
  const List list{5, 4, 3, 9};
  const bool want[] = {true, true, true, true, false};
  for (std::size_t n = 0; n <= list.size(); ++n) {
    const List prefix(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(IsHeap(Heap{std::span<const std::int64_t>(list).first(n)}), want[n]) << n;
    EXPECT_EQ(IsHeap(Heap{prefix}), want[n]) << n;
  }
}

TEST(IsHeapTest, AgreesWithTheParentRuleOnEveryArrangement) {
  // Every list of length 0 to 7 over values 0 to 2, against "each element <= its parent".
  for (std::size_t n = 0; n <= 7; ++n) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < n; ++i) total *= 3;
    for (std::size_t code = 0; code < total; ++code) {
      List list(n);
      std::size_t rest = code;
      for (auto& v : list) {
        v = static_cast<std::int64_t>(rest % 3);
        rest /= 3;
      }
      bool want = true;
      for (std::size_t j = 1; j < n; ++j) want = want && list[j] <= list[(j - 1) / 2];
      ASSERT_EQ(IsHeap(Heap{list}), want) << ::testing::PrintToString(list);
    }
  }
}

// "Each element <= its parent", plainly.
bool followsTheParentRule(const List& list) {
  for (std::size_t j = 1; j < list.size(); ++j) {
    if (list[j] > list[(j - 1) / 2]) return false;
  }
  return true;
}

// Lists of `n` values to judge: a heap of distinct values, then for each position after the
// first that heap with that one value raised above its parent, or put level with it; and a few
// hundred lists of values 0 to 2 drawn by a fixed generator.
std::vector<List> listsToJudge(std::size_t n) {
  std::vector<List> lists;
  List heap(n);
  for (std::size_t i = 0; i < n; ++i) heap[i] = static_cast<std::int64_t>(3 * (n - i)) - 20;
  lists.push_back(heap);
  for (std::size_t j = 1; j < n; ++j) {
    List raised = heap;
    raised[j] = heap[(j - 1) / 2] + 1;
    lists.push_back(raised);
    List level = heap;
    level[j] = heap[(j - 1) / 2];
    lists.push_back(level);
  }
  std::uint64_t state = 0x9e3779b97f4a7c15U ^ n;
  for (int drawn = 0; drawn < 300; ++drawn) {
    List list(n);
    for (auto& v : list) {
      state = state * 6364136223846793005U + 1442695040888963407U;
      v = static_cast<std::int64_t>((state >> 33) % 3);
    }
    lists.push_back(list);
  }
  return lists;
}

TEST(IsHeapTest, EveryCountKnownWhenCompilingAgreesWithTheParentRule) {
  // The instance of each count, whose walk is unfolded at constant positions, and the code of
  // any count past the last instance. Each list is a vector of its own size, so that a read
  // past it is one past an allocation, which AddressSanitizer reports.
  const auto checkEveryInstance = []<std::size_t... N>(std::index_sequence<N...>) {
    const auto check = [](auto count) {
      constexpr std::size_t kCount = decltype(count)::value;
      for (const List& list : listsToJudge(kCount)) {
        const std::span<const std::int64_t, kCount> elements(list.data(), kCount);
        ASSERT_EQ(IsHeap(elements), followsTheParentRule(list))
            << "instance " << kCount << ": " << ::testing::PrintToString(list);
      }
    };
    (check(std::integral_constant<std::size_t, N>()), ...);
  };
  checkEveryInstance(std::make_index_sequence<17>());
  for (std::size_t n = 0; n <= 20; ++n) {
    for (const List& list : listsToJudge(n)) {
      const std::span<const std::int64_t> elements(list);
      ASSERT_EQ(IsHeap(elements), followsTheParentRule(list))
          << "any count: " << ::testing::PrintToString(list);
      ASSERT_EQ(IsHeap(Heap{list}), followsTheParentRule(list)) << ::testing::PrintToString(list);
    }
  }
}

}  // namespace
