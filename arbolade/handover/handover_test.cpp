#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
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
  permutation_queue::send(c, newListCopy(std::span(&v, 1)), 1);
}

// Runs the producer over `working` and collects what the main task receives, in order.
std::vector<Plain> listsSent(const Plain& working) {
  PermutationQueue c;
  IntegerList ary(working.begin(), working.end());
  startProducer(c, ary);
  std::vector<Plain> received;
  {
    permutation_queue::Receiver receiver(c);
    while (const OwnedList h = receiver.next()) received.push_back(plain(h));
  }
  // A receive after the close keeps reporting it.
  EXPECT_FALSE(permutation_queue::receive(c));
  return received;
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
  // Lists held while the producer goes on exchanging values keep their values.
  PermutationQueue c;
  IntegerList ary{1, 2, 3, 4};
  startProducer(c, ary);
  std::vector<OwnedList> held;
  while (OwnedList h = permutation_queue::receive(c)) held.push_back(std::move(h));
  ASSERT_EQ(held.size(), 24U);
  EXPECT_EQ(plain(held.front()), (Plain{1, 2, 3, 4}));
  EXPECT_EQ(plain(held.back()), (Plain{2, 3, 4, 1}));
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
