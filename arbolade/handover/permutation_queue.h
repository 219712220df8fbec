// The permutation queue between the producer task and the main task. It holds nothing: a send
// hands the list over with the switch to the main task (task/task.h) and returns only once the
// main task has taken it and switched back for the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arbolade/handover/owned_list.h"
#include "arbolade/task/task.h"

namespace permutation_queue {

// One sender, the producer task, which is started on `producer`, and one receiver, the main task.
struct PermutationQueue {
  PermutationQueue() = default;
  PermutationQueue(const PermutationQueue&) = delete;
  PermutationQueue& operator=(const PermutationQueue&) = delete;
  // A producer still waiting in a send is unwound first, on its own stack; a list that it sends
  // meanwhile goes nowhere.
  ~PermutationQueue();

  task::Task producer;  // first, so that the queue's address is that of the task's switch record
  bool closed = false;
  // The block of the list that the main task was done with last, for the producer's next copy.
  SpareBlock spare;
};

// Producer: hands the `n` values at `cpy`, a block from newListCopy with the queue's spare, that
// the receiver owns from here on, to the receiver; returns once the receiver has taken them. Never
// inlined: the producer's only switch site.
void send(PermutationQueue& c, std::int64_t* cpy, std::size_t n);

// Producer: no list follows. A waiting or later receive reports the close.
inline void close(PermutationQueue& c) { c.closed = true; }

// Main task: receives the lists one after another, holding the producer's registers from one
// receive to the next (task::Resumer). While a Receiver lives, receive through it alone: another
// receive, or the queue's end, ends the process with a message that names the rule (task.h).
class Receiver {
 public:
  explicit Receiver(PermutationQueue& c) : c_(c), producer_(c.producer) {}

  // The next list, which the caller then owns, or an empty one once the queue is closed or the
  // producer's body has ended. Rethrows what ended the producer, if anything did. The list's block
  // comes back to the queue as the producer's spare, so the list must not outlive the queue.
  [[gnu::always_inline]] OwnedList next() {
    if (!c_.closed) {
      const task::Handover sent = producer_.resume();
      if (sent.pointer != nullptr) [[likely]]
        return {static_cast<std::int64_t*>(sent.pointer), sent.size, c_.spare};
      c_.closed = true;
    }
    task::rethrowFailure(c_.producer);
    return {};
  }

 private:
  PermutationQueue& c_;
  task::Resumer producer_;
};

// Main task: the next list, as a Receiver's next gives it, for a receive on its own, while no
// Receiver lives.
inline OwnedList receive(PermutationQueue& c) { return Receiver(c).next(); }

}  // namespace permutation_queue
