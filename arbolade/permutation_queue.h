// The producer task and its permutation queue. The task is a stackful coroutine that runs beside
// the main task on one OS thread; the queue holds nothing, so a send returns only once the
// receiver has taken the list, and every hand-over is a pair of stack switches.
#pragma once

#include <boost/context/fiber.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "address_sanitizer.h"
#include "list_allocator.h"

using IntegerList = std::vector<std::int64_t, RecyclingAllocator<std::int64_t>>;

struct StackBounds {
  const void* bottom = nullptr;
  std::size_t size = 0;
};

// One sender (the producer task) and one receiver (the main task).
struct PermutationQueue {
  PermutationQueue() = default;
  PermutationQueue(const PermutationQueue&) = delete;
  PermutationQueue& operator=(const PermutationQueue&) = delete;
  // A producer still waiting in a send, when the main task stops early, is unwound here on its
  // own stack (Boost.Context throws its forced_unwind there).
  ~PermutationQueue();

  // Whichever side is not running: the producer while the main task runs, and the reverse.
  boost::context::fiber peer;
  // The list in hand-over; valid only between a send and the receive it completes.
  IntegerList* offered = nullptr;
  bool closed = false;
  // Set with the close when the producer failed (memory ran out); the receiver rethrows it.
  std::exception_ptr failure;
  // What AddressSanitizer is told at each switch.
  StackBounds producerStack;
  StackBounds mainStack;
};

// Starts `body` as the producer task on a stack of `stackBytes`. It first runs when the main task
// first receives; the main task does not wait for it.
void startProducer(PermutationQueue& c, std::size_t stackBytes,
                   std::function<void(PermutationQueue&)> body);

namespace permutation_queue {

// Runs the peer until it switches back; `to` is the stack it runs on.
inline void switchToPeer(PermutationQueue& c, [[maybe_unused]] const StackBounds& to) {
#if ARBOLADE_ASAN
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, to.bottom, to.size);
  c.peer = std::move(c.peer).resume();
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#else
  c.peer = std::move(c.peer).resume();
#endif
}

}  // namespace permutation_queue

// Producer: hands `list` to the receiver; returns once the receiver has taken it.
inline void send(PermutationQueue& c, IntegerList&& list) {
  c.offered = &list;
  permutation_queue::switchToPeer(c, c.mainStack);
}

// Producer: no list follows. A waiting or later receive reports the close.
inline void close(PermutationQueue& c) { c.closed = true; }

// Main task: the next list, which the caller then owns, or nothing once the queue is closed.
// Rethrows what the producer failed with, if it did, in place of reporting the close.
inline std::optional<IntegerList> receive(PermutationQueue& c) {
  if (!c.closed) permutation_queue::switchToPeer(c, c.producerStack);
  if (c.closed) {
    if (c.failure) std::rethrow_exception(c.failure);
    return std::nullopt;
  }
  return std::move(*std::exchange(c.offered, nullptr));
}
