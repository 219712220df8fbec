#include "arbolade/main_task.h"

#include <cstddef>
#include <span>

#include "arbolade/handover/permutation_queue.h"
#include "arbolade/handover/producer.h"
#include "arbolade/heap_lines.h"

namespace {

// The whole run for lists of Count values (any count for std::dynamic_extent), one instance per
// count, as the producer has. The queue and the handling's state are this function's own locals,
// so that the loop reaches them at fixed places in its frame, whether or not the compiler inlines
// this function where it is called: behind a pointer, each would cost a load after every switch.
// It starts at a cache line, as every function on the path from one arrangement to the next does,
// so that its loop lies in the same lines whether the build's level is -O2 or -O3.
template <std::size_t Count>
[[gnu::aligned(64)]] RunResult enumerateCount(IntegerList& ary, Output output) {
  HeapLines lines(output, ary.size());
  permutation_queue::PermutationQueue c;
  // From here on the producer owns the list. Its body lives on its stack, as long as the task,
  // which the queue ends before anything the body refers to.
  task::start(c.producer, producerStackBytes(ary.size()), [&c, &ary] { outerGenerate(c, ary); });
  {
    permutation_queue::Receiver receiver(c);
    while (const OwnedList h = receiver.next()) {
      if (const int error = lines.takeArrangement(h.values<Count>()); error != 0) {
        return {lines.count(), error};
      }
    }
  }
  return {lines.count(), output.writeLine(summaryLine(lines.count()))};
}

}  // namespace

RunResult enumerateHeaps(IntegerList ary, Output output) {
  return forValueCount(ary.size(), [&ary, output]<std::size_t Count>() {
    return enumerateCount<Count>(ary, output);
  });
}
