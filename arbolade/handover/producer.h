// The arrangement producer: Heap's algorithm for permutations, in its recursive form, sending a
// fresh copy of the working list for every arrangement.
//
// The queue is a template parameter so that the benchmark can run this very code with a queue
// whose send calls the main task's handling directly; `send` and `close` are found beside the
// queue's type (permutation_queue.h for arbolade's own), and its SpareBlock is its member `spare`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "arbolade/base/integer_list.h"
#include "arbolade/handover/owned_list.h"

namespace producer_detail {

inline std::size_t position(std::int64_t i) { return static_cast<std::size_t>(i); }

}  // namespace producer_detail

// Both start at a cache line, as every function on the path from one arrangement to the next
// does, so that the path lies in the same lines whatever code the build puts before it. The
// alignment is declared here, since the first declaration of a template is the one that counts.
template <std::size_t Count, typename Queue>
[[gnu::aligned(64)]] void generatePair(Queue& c, std::span<std::int64_t, Count> a);
template <std::size_t Count, typename Queue>
[[gnu::aligned(64)]] void generateStep(Queue& c, std::int64_t k, std::span<std::int64_t, Count> a);

// Sends k! lists, one per arrangement of the first `k` positions of `a` (1 <= k <= n), each a
// copy of all n values. Exchanges are never undone: `a` is left as the last exchange made it.
// `a` is a view of the working list, held in registers across the sends; its count is a
// constant of the instance up to kMostFixedCount (owned_list.h), std::dynamic_extent past it.
// Expanded where it is called, so that the base case, one arrangement, costs no call of its own;
// k = 2, the step from which every arrangement is sent, and k > 2 are each a function of their own.
template <std::size_t Count, typename Queue>
[[gnu::always_inline]] inline void generate(Queue& c, std::int64_t k,
                                            std::span<std::int64_t, Count> a) {
  if (k == 1) {
    send(c, newListCopy<Count>(c.spare, a), a.size());
    return;
  }
  if (k == 2) {
    generatePair(c, a);
    return;
  }
  generateStep(c, k, a);
}

// generate for k = 2: the general step below as it comes out for k = 2. Written out, it keeps only
// `c` and `a` across its first send, where the general step saves all it needs for any k, and
// GCC's -O2 sends both arrangements from here, where it sent the second from the general loop.
template <std::size_t Count, typename Queue>
[[gnu::noinline]] void generatePair(Queue& c, std::span<std::int64_t, Count> a) {
  generate(c, 1, a);
  std::swap(a[0], a[1]);
  generate(c, 1, a);
}

// generate for k > 2.
template <std::size_t Count, typename Queue>
[[gnu::noinline]] void generateStep(Queue& c, std::int64_t k, std::span<std::int64_t, Count> a) {
  using producer_detail::position;
  // Told so, the compiler drops the test for k - 1 = 1 from every call of generate below.
  if (k < 3) __builtin_unreachable();
  generate(c, k - 1, a);
  // The parity of k picks the exchange of every round: tested once, which only -O3 does of itself.
  if (k % 2 == 0) {
    for (std::int64_t i = 0; i < k - 1; ++i) {
      std::swap(a[position(i)], a[position(k - 1)]);
      generate(c, k - 1, a);
    }
  } else {
    for (std::int64_t i = 0; i < k - 1; ++i) {
      std::swap(a[0], a[position(k - 1)]);
      generate(c, k - 1, a);
    }
  }
}

// Body of the producer task: sends all n! arrangements of `ary` on `c`, then closes `c`. An empty
// list has no arrangement to send; the queue is closed at once.
template <typename Queue>
void outerGenerate(Queue& c, IntegerList& ary) {
  if (!ary.empty()) {
    forValueCount(ary.size(), [&c, &ary]<std::size_t Count>() {
      generate(c, static_cast<std::int64_t>(ary.size()),
               std::span<std::int64_t, Count>(ary.data(), ary.size()));
    });
  }
  close(c);
}

// A producer stack deep enough for the n levels of generate, whatever n the system allows;
// std::bad_alloc when it would take more than half the address space.
std::size_t producerStackBytes(std::size_t n);
