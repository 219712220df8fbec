#include "enumerator.h"

#include <charconv>
#include <utility>

#include "heap/types.h"
#include "list_text.h"
#include "permutation_queue.h"
#include "producer.h"

void takeArrangement(HeapLines& lines, const IntegerList& h) {
  const heap::Heap hp{h};
  if (!heap::IsHeap(hp)) return;
  const std::string stringRep = listText(h);
  const bool ok = lines.seen.contains(stringRep);
  if (ok) return;
  ++lines.count;
  std::string line = heap::ToString(hp);
  line += '\t';
  line += stringRep;
  line += '\n';
  lines.writeLine(line);
  lines.seen.insert(stringRep);
}

std::string summaryLine(std::int64_t count) {
  char digits[20];
  std::string line(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
  line += " heaps possible\n";
  return line;
}

std::int64_t enumerateHeaps(IntegerList ary, LineWriter writeLine) {
  permutation_queue::PermutationQueue c;
  // From here on the producer owns the list.
  auto producer = [&ary](permutation_queue::PermutationQueue& queue) { outerGenerate(queue, ary); };
  permutation_queue::start(c, producerStackBytes(ary.size()), producer);

  HeapLines lines{writeLine, {}, 0};
  while (const auto h = permutation_queue::receive(c)) takeArrangement(lines, *h);
  writeLine(summaryLine(lines.count));
  return lines.count;
}
