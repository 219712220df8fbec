#include "arbolade/enumerator.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "arbolade/heap/types.h"
#include "arbolade/list_text.h"
#include "arbolade/permutation_queue.h"
#include "arbolade/producer.h"

namespace {

// About how many values arrive between two looks for a reader that has gone: a look every few
// milliseconds of enumeration whatever the length of the lists, and too seldom for its poll(2)
// to show in the run time.
constexpr std::size_t kValuesPerReaderCheck = std::size_t{1} << 20;

}  // namespace

HeapLines newHeapLines(Output output, std::size_t valuesPerList) {
  const auto arrangementsPerCheck = static_cast<std::int64_t>(
      std::max<std::size_t>(kValuesPerReaderCheck / std::max<std::size_t>(valuesPerList, 1), 1));
  return {output, {}, 0, arrangementsPerCheck, arrangementsPerCheck};
}

int takeArrangement(HeapLines& lines, const IntegerList& h) {
  if (--lines.untilReaderCheck == 0) {
    lines.untilReaderCheck = lines.arrangementsPerCheck;
    const int error = lines.output.readerGone == nullptr ? 0 : lines.output.readerGone();
    if (error != 0) return error;
  }
  const heap::Heap hp{h};
  if (!heap::IsHeap(hp)) return 0;
  const std::string stringRep = listText(h);
  const bool ok = lines.seen.contains(stringRep);
  if (ok) return 0;
  ++lines.count;
  std::string line = heap::ToString(hp);
  line += '\t';
  line += stringRep;
  line += '\n';
  if (const int error = lines.output.writeLine(line); error != 0) return error;
  lines.seen.insert(stringRep);
  return 0;
}

std::string summaryLine(std::int64_t count) {
  char digits[20];
  std::string line(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
  line += " heaps possible\n";
  return line;
}

RunResult enumerateHeaps(IntegerList ary, Output output) {
  HeapLines lines = newHeapLines(output, ary.size());
  permutation_queue::PermutationQueue c;
  // From here on the producer owns the list.
  auto producer = [&ary](permutation_queue::PermutationQueue& queue) { outerGenerate(queue, ary); };
  permutation_queue::start(c, producerStackBytes(ary.size()), producer);

  while (const auto h = permutation_queue::receive(c)) {
    if (const int error = takeArrangement(lines, *h); error != 0) return {lines.count, error};
  }
  return {lines.count, output.writeLine(summaryLine(lines.count))};
}
