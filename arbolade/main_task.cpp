#include "arbolade/main_task.h"

#include <span>

#include "arbolade/handover/permutation_queue.h"
#include "arbolade/handover/producer.h"
#include "arbolade/heap_lines.h"

RunResult enumerateHeaps(IntegerList ary, Output output) {
  HeapLines lines(output, ary.size());
  permutation_queue::PermutationQueue c;
  // From here on the producer owns the list. Its body lives on its stack, as long as the task,
  // which the queue ends before anything the body refers to.
  task::start(c.producer, producerStackBytes(ary.size()), [&c, &ary] { outerGenerate(c, ary); });
  permutation_queue::Receiver receiver(c);
  while (const OwnedList h = receiver.next()) {
    if (const int error = lines.takeArrangement(h.values()); error != 0) {
      return {lines.count(), error};
    }
  }
  return {lines.count(), output.writeLine(summaryLine(lines.count()))};
}
