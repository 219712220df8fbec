// The arrangement producer: Heap's algorithm for permutations, in its recursive form, sending a
// fresh copy of the working list for every arrangement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "permutation_queue.h"

// Body of the producer task: sends all n! arrangements of `ary` on `c`, then closes `c`. An empty
// list has no arrangement to send; the queue is closed at once.
void outerGenerate(PermutationQueue& c, IntegerList& ary);

// Sends k! lists, one per arrangement of the first `k` positions of `a` (1 <= k <= n). Exchanges
// are never undone: `a` is left as the last exchange made it.
void generate(PermutationQueue& c, std::int64_t k, IntegerList& a);

// A producer stack deep enough for the n levels of generate, whatever n the system allows.
std::size_t producerStackBytes(std::size_t n);
