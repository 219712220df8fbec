// The producer task and its permutation queue. The task runs beside the main task on one OS
// thread, on a stack of its own; the queue holds nothing, so a send returns only once the receiver
// has taken the list, and every hand-over is a pair of stack switches (task_switch.h).
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

#include "arbolade/integer_list.h"
#include "arbolade/task/task_switch.h"

namespace permutation_queue {

// One sender (the producer task) and one receiver (the main task).
struct PermutationQueue {
  // The list in hand-over; valid only between a send and the receive it completes.
  IntegerList* offered = nullptr;
  bool closed = false;
  // What ended the producer early, handed to the main task with the close.
  std::exception_ptr failure;
  void (*body)(PermutationQueue& c, void* context) = nullptr;
  void* context = nullptr;
  task_switch::Task task;
};

// Starts body(c, context) as the producer task on a stack of `stackBytes`. It first runs when the
// main task first receives; the main task does not wait for it. Whatever the body throws ends the
// task and is rethrown by the main task's next receive; a body that returns without closing the
// queue has it closed. Throws std::bad_alloc when the stack cannot be had.
void start(PermutationQueue& c, std::size_t stackBytes,
           void (*body)(PermutationQueue& c, void* context), void* context);

// The same for a callable `body`, which must outlive the task.
template <typename Body>
void start(PermutationQueue& c, std::size_t stackBytes, Body& body) {
  start(
      c, stackBytes,
      [](PermutationQueue& queue, void* context) { (*static_cast<Body*>(context))(queue); }, &body);
}

// Producer: hands `list` to the receiver; returns once the receiver has taken it.
inline void send(PermutationQueue& c, IntegerList&& list) {
  c.offered = &list;
  task_switch::resumeMain(c.task);
}

// Producer: no list follows; `failure`, when given, is what ended the producer. A waiting or later
// receive reports the close.
inline void close(PermutationQueue& c, std::exception_ptr failure = nullptr) {
  c.closed = true;
  c.failure = std::move(failure);
}

// Main task: the next list, which the caller then owns, or nothing once the queue is closed.
// Rethrows what ended the producer, if anything did.
[[gnu::always_inline]] inline std::optional<IntegerList> receive(PermutationQueue& c) {
  if (!c.closed) task_switch::resumeProducer(c.task);
  if (c.closed) {
    if (c.failure) std::rethrow_exception(c.failure);
    return std::nullopt;
  }
  return std::move(*std::exchange(c.offered, nullptr));
}

}  // namespace permutation_queue
