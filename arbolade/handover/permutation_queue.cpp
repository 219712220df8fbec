#include "arbolade/handover/permutation_queue.h"

namespace permutation_queue {

// Never inlined or cloned, so that the producer has one switch site, whose jump always goes to the
// main task's one resume label and whose return goes back to the generate that called it. It
// starts at a cache line, as every function on the path from one arrangement to the next does.
#ifdef __clang__
[[gnu::noinline, gnu::aligned(64)]]
#else
[[gnu::noipa, gnu::aligned(64)]]
#endif
void send(PermutationQueue& c, std::int64_t* cpy, std::size_t n) {
  task::suspend(c.producer, {cpy, n});
}

PermutationQueue::~PermutationQueue() {
  while (task::waitsInASwitch(producer)) {
    const task::Handover sent = task::unwind(producer);
    const OwnedList dropped(static_cast<std::int64_t*>(sent.pointer), sent.size, spare);
  }
}

}  // namespace permutation_queue
