#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "arbolade/handover/permutation_queue.h"
#include "arbolade/handover/producer.h"

namespace {

using permutation_queue::PermutationQueue;
using Plain = std::vector<std::int64_t>;

Plain plain(const OwnedList& list) { return {list.values().begin(), list.values().end()}; }

// Starts the producer over `ary`, which must outlive the queue.
void startProducer(PermutationQueue& c, IntegerList& ary) {
  task::start(c.producer, producerStackBytes(ary.size()), [&c, &ary] { outerGenerate(c, ary); });
}

// Producer: sends the one value `v`.
void sendValue(PermutationQueue& c, std::int64_t v) {
  permutation_queue::send(c, newListCopy<1>(c.spare, std::span<const std::int64_t, 1>(&v, 1)), 1);
}

// Runs the producer over `working` and collects what the main task receives, in order, up to
// `most` lists, the first of them if there are more.
std::vector<Plain> listsSent(const Plain& working,
                             std::size_t most = std::numeric_limits<std::size_t>::max()) {
  IntegerList ary(working.begin(), working.end());
  PermutationQueue c;
  startProducer(c, ary);
  std::vector<Plain> received;
  {
    permutation_queue::Receiver receiver(c);
    while (received.size() < most) {
      const OwnedList h = receiver.next();
      if (!h) break;
      received.push_back(plain(h));
    }
  }
  if (received.size() < most) {
    // A receive after the close keeps reporting it.
    EXPECT_FALSE(permutation_queue::receive(c));
  }
  return received;
}

// Heap's algorithm as plainly as it goes: the first `most` arrangements of `a`.
void plainHeaps(std::size_t k, Plain& a, std::vector<Plain>& out, std::size_t most) {
  if (out.size() == most) return;
  if (k == 1) {
    out.push_back(a);
    return;
  }
  plainHeaps(k - 1, a, out, most);
  for (std::size_t i = 0; i + 1 < k; ++i) {
    std::swap(a[k % 2 == 0 ? i : 0], a[k - 1]);
    plainHeaps(k - 1, a, out, most);
  }
}

// Distinct values of both signs, the extremes among them, so that a value copied to the wrong
// place shows.
Plain distinctValues(std::size_t n) {
  Plain values;
  for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<std::int64_t>(i * 37) - 300);
  if (n > 0) values.front() = std::numeric_limits<std::int64_t>::max();
  if (n > 1) values.back() = std::numeric_limits<std::int64_t>::min();
  return values;
}

// newListCopy by the instance for Count (std::dynamic_extent for the code of any count) of
// `list`, whose count it must be, into the block that `spare` holds, if any.
template <std::size_t Count>
Plain copied(SpareBlock& spare, const Plain& list) {
  const std::span<const std::int64_t, Count> values(list.data(), list.size());
  const OwnedList copy(newListCopy<Count>(spare, values), list.size(), spare);
  return plain(copy);
}

TEST(ListCopyTest, EveryCountIsCopiedWholeAndAlone) {
  // Each instance, and the code of any count for every count up to past the last instance,
  // against the list itself. Each copy goes first into a block of its own, exactly as long, so
  // that a write past it is one past an allocation, which AddressSanitizer reports; then into a
  // spare block one value longer, whose last value must stay as it was.
  const auto check = [](auto copyOf, std::size_t n, const char* code) {
    const Plain list = distinctValues(n);
    SpareBlock none;
    EXPECT_EQ(copyOf(none, list), list) << code << ", " << n << " values";
    constexpr std::int64_t kBeyond = 0x5eed;
    auto* const longer = static_cast<std::int64_t*>(::operator new((n + 1) * sizeof(std::int64_t)));
    longer[n] = kBeyond;
    SpareBlock spare;
    spare.block = longer;
    {
      const Plain got = copyOf(spare, list);
      EXPECT_EQ(got, list) << code << ", " << n << " values, into the spare block";
    }
    // Given back, the block is the spare again unless each list has a block of its own.
    if (list_blocks::kKeepSpare) {
      ASSERT_EQ(spare.block, longer);
      EXPECT_EQ(longer[n], kBeyond) << code << ", " << n << " values: written past the list";
    }
  };
  const auto checkEveryInstance = [&check]<std::size_t... Less>(std::index_sequence<Less...>) {
    (check([](SpareBlock& spare, const Plain& list) { return copied<Less + 1>(spare, list); },
           Less + 1, "instance"),
     ...);
  };
  checkEveryInstance(std::make_index_sequence<kMostFixedCount>());
  for (std::size_t n = 1; n <= kMostFixedCount + 4; ++n) {
    check([](SpareBlock& spare,
             const Plain& list) { return copied<std::dynamic_extent>(spare, list); },
          n, "any count");
  }
}

TEST(ListCopyTest, TheBlockGivenBackServesTheNextCopy) {
  const Plain list = distinctValues(9);
  const std::span<const std::int64_t, 9> values(list.data(), list.size());
  SpareBlock spare;
  std::int64_t* first = newListCopy<9>(spare, values);
  {
    const OwnedList held(first, list.size(), spare);
    // While the first is held, the next copy takes a block of its own.
    const OwnedList second(newListCopy<9>(spare, values), list.size(), spare);
    EXPECT_NE(second.values().data(), first);
    EXPECT_EQ(plain(held), list);
    EXPECT_EQ(plain(second), list);
  }
  // The second went back first; the first, with a spare already kept, was freed.
  EXPECT_EQ(spare.block != nullptr, list_blocks::kKeepSpare);
  std::int64_t* const kept = spare.block;
  const OwnedList third(newListCopy<9>(spare, values), list.size(), spare);
  EXPECT_EQ(spare.block, nullptr);
  if (list_blocks::kKeepSpare) {
    EXPECT_EQ(third.values().data(), kept);
  }
  EXPECT_EQ(plain(third), list);
}

// What Heap's algorithm sends for 1 2 3 4, six lists a line: the arrangements of the first three
// values before the last position takes its next value.
// clang-format off
const std::vector<Plain> kSentForOneToFour = {
    {1, 2, 3, 4}, {2, 1, 3, 4}, {3, 1, 2, 4}, {1, 3, 2, 4}, {2, 3, 1, 4}, {3, 2, 1, 4},
    {4, 2, 1, 3}, {2, 4, 1, 3}, {1, 4, 2, 3}, {4, 1, 2, 3}, {2, 1, 4, 3}, {1, 2, 4, 3},
    {1, 3, 4, 2}, {3, 1, 4, 2}, {4, 1, 3, 2}, {1, 4, 3, 2}, {3, 4, 1, 2}, {4, 3, 1, 2},
    {4, 3, 2, 1}, {3, 4, 2, 1}, {2, 4, 3, 1}, {4, 2, 3, 1}, {3, 2, 4, 1}, {2, 3, 4, 1},
};
// clang-format on

TEST(HandoverTest, FollowsHeapsAlgorithmWithoutSwapBack) {
  // clang-format off
  const struct {
    Plain working;
    std::vector<Plain> want;
  } cases[] = {
      {{5}, {{5}}},
      {{4, 3}, {{4, 3}, {3, 4}}},
      {{3, 1, 2}, {{3, 1, 2}, {1, 3, 2}, {2, 3, 1}, {3, 2, 1}, {1, 2, 3}, {2, 1, 3}}},
      // Equal values still give n! lists, repeats included.
      {{1, 1, 2}, {{1, 1, 2}, {1, 1, 2}, {2, 1, 1}, {1, 2, 1}, {1, 2, 1}, {2, 1, 1}}},
      {{1, 2, 3, 4}, kSentForOneToFour},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(listsSent(c.working), c.want) << ::testing::PrintToString(c.working);
  }
}

TEST(HandoverTest, EveryCountSendsHeapsAlgorithmsArrangements) {
  // Each count has code of its own up to kMostFixedCount, and past it the code of any count:
  // the first lists of each, against Heap's algorithm done plainly.
  for (std::size_t n = 1; n <= kMostFixedCount + 3; ++n) {
    constexpr std::size_t kMost = 800;
    Plain working = distinctValues(n);
    const std::vector<Plain> sent = listsSent(working, kMost);
    std::vector<Plain> want;
    plainHeaps(n, working, want, kMost);
    EXPECT_EQ(sent, want) << n << " values";
  }
}

TEST(HandoverTest, SendsEveryArrangementOnce) {
  std::size_t factorial = 1;
  for (std::int64_t n = 1; n <= 7; ++n) {
    factorial *= static_cast<std::size_t>(n);
    Plain working;
    for (std::int64_t v = 0; v < n; ++v) working.push_back(v);
    std::vector<Plain> sent = listsSent(working);
    ASSERT_EQ(sent.size(), factorial) << n;
    // Each list differs from the one before by one exchange of two positions.
    for (std::size_t i = 1; i < sent.size(); ++i) {
      std::size_t differing = 0;
      for (std::size_t p = 0; p < sent[i].size(); ++p) {
        if (sent[i][p] != sent[i - 1][p]) ++differing;
      }
      ASSERT_EQ(differing, 2U) << "n = " << n << ", list " << i;
    }
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(std::adjacent_find(sent.begin(), sent.end()), sent.end()) << n;
  }
}

TEST(HandoverTest, EmptyListClosesWithoutSending) { EXPECT_TRUE(listsSent({}).empty()); }

TEST(HandoverTest, ReceivedListsAreTheReceiversOwn) {
  // Lists held while the producer goes on exchanging values keep their values, by the code of
  // a count of its own and by that of any count.
  for (const std::size_t n : {std::size_t{4}, kMostFixedCount + 1}) {
    IntegerList ary = distinctValues(n);
    Plain working = ary;
    PermutationQueue c;
    startProducer(c, ary);
    std::vector<OwnedList> held;
    while (held.size() < 24) {
      OwnedList h = permutation_queue::receive(c);
      if (!h) break;
      held.push_back(std::move(h));
    }
    std::vector<Plain> want;
    plainHeaps(n, working, want, 24);
    std::vector<Plain> got;
    got.reserve(held.size());
    for (const OwnedList& h : held) got.push_back(plain(h));
    EXPECT_EQ(got, want) << n << " values";
  }
}

TEST(HandoverTest, DeepListRunsOnTheProducersStack) {
  // generate nests once per value; the stack is sized for it. Stop after the first few lists.
  PermutationQueue c;
  IntegerList ary(200000);
  for (std::size_t i = 0; i < ary.size(); ++i) ary[i] = static_cast<std::int64_t>(i);
  const Plain original = ary;
  startProducer(c, ary);
  const OwnedList first = permutation_queue::receive(c);
  ASSERT_TRUE(first);
  EXPECT_EQ(plain(first), original);
  const OwnedList second = permutation_queue::receive(c);
  ASSERT_TRUE(second);
  EXPECT_EQ(second.values()[0], original[1]);
  EXPECT_EQ(second.values()[1], original[0]);
}

TEST(HandoverTest, AProducerStackGrowsWithItsLevelsOrCannotBeHad) {
  // Never a size that wrapped around, as n * 1024 does where size_t has 32 bits.
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{4} << 20, kMost / 4096, kMost / 1024, kMost / 2, kMost}) {
    try {
      const std::size_t bytes = producerStackBytes(n);
      EXPECT_GE(bytes / 256, n) << n;
      EXPECT_LE(bytes, kMost / 2) << n << ": the task's additions could wrap it around";
    } catch (const std::bad_alloc&) {
      EXPECT_GT(n, kMost / 4096) << n
                                 << ": refused, though it fits in a quarter of the address space";
    }
  }
}

// Producer bodies that send for ever.
void sendForEver(PermutationQueue& c) {
  for (std::int64_t v = 0;; ++v) sendValue(c, v);
}

void sendForEverInACatchAll(PermutationQueue& c) {
  for (std::int64_t v = 0;; ++v) {
    try {
      sendValue(c, v);
    } catch (...) {
      // swallows everything, the end of the queue included
    }
  }
}

TEST(HandoverTest, AQueueDestroyedMidRunUnwindsTheProducer) {
  // When the main task stops early (a write failed), the producer is waiting in a send; dropping
  // the queue unwinds its stack, running the destructors of what it holds, whatever the
  // producer's code catches.
  // clang-format off
  const struct {
    const char* name;
    void (*sends)(PermutationQueue& c);
  } cases[] = {
      {"sends", sendForEver},
      {"each send in a try with a catch (...) that swallows", sendForEverInACatchAll},
  };
  // clang-format on
  for (const auto& test : cases) {
    bool unwound = false;
    {
      PermutationQueue c;
      task::start(c.producer, producerStackBytes(1), [&c, &unwound, &test] {
        const auto onUnwind = [](bool* flag) { *flag = true; };
        const std::unique_ptr<bool, decltype(onUnwind)> guard(&unwound, onUnwind);
        test.sends(c);
      });
      ASSERT_TRUE(permutation_queue::receive(c)) << test.name;
      ASSERT_TRUE(permutation_queue::receive(c)) << test.name;
      EXPECT_FALSE(unwound) << test.name;
    }
    EXPECT_TRUE(unwound) << test.name;
  }
}

TEST(HandoverDeathTest, AReceiveInsideAReceiversLoopIsRefused) {
  // The Receiver holds the producer's registers; a receive on its own would hand the producer the
  // stale ones in its task.
  const auto receiveInsideTheLoop = [] {
    PermutationQueue c;
    IntegerList ary{1, 2, 3};
    startProducer(c, ary);
    permutation_queue::Receiver receiver(c);
    while (const OwnedList h = receiver.next()) static_cast<void>(permutation_queue::receive(c));
  };
  // Under Debian 12's qemu-user the emulator adds a line of its own after the abort.
  EXPECT_DEATH(receiveInsideTheLoop(),
               "^task: a second task::Resumer while a task::Resumer holds "
               "the task; while a Resumer lives, resume the task through "
               "it alone\n(qemu: [^\n]*\n)?$");
}

TEST(HandoverTest, AFailingProducerClosesTheQueueAndTheReceiverRethrows) {
  // Memory that runs out in the producer task must reach the main task, after the lists that were
  // sent before it.
  PermutationQueue c;
  task::start(c.producer, producerStackBytes(1), [&c] {
    sendValue(c, 1);
    sendValue(c, 2);
    throw std::bad_alloc();
  });
  std::vector<Plain> received;
  EXPECT_THROW(
      {
        while (const OwnedList h = permutation_queue::receive(c)) received.push_back(plain(h));
      },
      std::bad_alloc);
  EXPECT_EQ(received, (std::vector<Plain>{{1}, {2}}));
  // The failure stays with the close.
  EXPECT_THROW(static_cast<void>(permutation_queue::receive(c)), std::bad_alloc);
}

}  // namespace
