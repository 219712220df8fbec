#include "arbolade/main_task.h"

#include <cstddef>
#include <span>

#include "arbolade/handover/permutation_queue.h"
#include "arbolade/handover/producer.h"
#include "arbolade/heap_lines.h"

namespace {

// Receives every list, each of Count values (any count for std::dynamic_extent), and handles it;
// returns as takeArrangement does. One instance per count, as the producer has.
template <std::size_t Count>
int takeEveryList(permutation_queue::PermutationQueue& c, HeapLines& lines) {
  permutation_queue::Receiver receiver(c);
  while (const OwnedList h = receiver.next()) {
    if (const int error = lines.takeArrangement(h.values<Count>()); error != 0) return error;
  }
  return 0;
}

}  // namespace

RunResult enumerateHeaps(IntegerList ary, Output output) {
  const std::size_t n = ary.size();
  HeapLines lines(output, n);
  permutation_queue::PermutationQueue c;
  // From here on the producer owns the list. Its body lives on its stack, as long as the task,
  // which the queue ends before anything the body refers to.
  task::start(c.producer, producerStackBytes(n), [&c, &ary] { outerGenerate(c, ary); });
  const int error = forValueCount(
      n, [&c, &lines]<std::size_t Count>() { return takeEveryList<Count>(c, lines); });
  if (error != 0) return {lines.count(), error};
  return {lines.count(), output.writeLine(summaryLine(lines.count()))};
}
