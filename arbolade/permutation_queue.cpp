#include "arbolade/permutation_queue.h"

namespace permutation_queue {
namespace {

// Runs on the producer's stack. Nothing may leave it by exception: no frame of the main task lies
// beneath it to catch one.
void runProducer(void* queue) {
  PermutationQueue& c = *static_cast<PermutationQueue*>(queue);
  try {
    c.body(c, c.context);
  } catch (...) {
    task_switch::rethrowIfUnwinding(c.task);
    close(c, std::current_exception());
    return;
  }
  if (!c.closed) close(c);
}

}  // namespace

void start(PermutationQueue& c, std::size_t stackBytes,
           void (*body)(PermutationQueue& c, void* context), void* context) {
  c.body = body;
  c.context = context;
  task_switch::start(c.task, stackBytes, runProducer, &c);
}

}  // namespace permutation_queue
