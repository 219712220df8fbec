#include "enumerator.h"

#include <charconv>
#include <string>
#include <utility>

#include "heap/types.h"
#include "list_text.h"
#include "producer.h"
#include "text_set.h"

namespace {

std::string summaryLine(std::int64_t count) {
  char digits[20];
  std::string line(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
  line += " heaps possible\n";
  return line;
}

}  // namespace

RunResult enumerateHeaps(IntegerList ary, Output output) {
  PermutationQueue c;
  const std::size_t stackBytes = producerStackBytes(ary.size());
  // From here on the producer owns the list.
  startProducer(c, stackBytes, [ary = std::move(ary)](PermutationQueue& queue) mutable {
    outerGenerate(queue, ary);
  });

  TextSet seen;
  std::int64_t count = 0;
  while (const auto h = receive(c)) {
    const heap::Heap hp{*h};
    if (!heap::IsHeap(hp)) continue;
    const std::string stringRep = listText(*h);
    const bool ok = seen.contains(stringRep);
    if (ok) continue;
    ++count;
    std::string line = heap::ToString(hp);
    line += '\t';
    line += stringRep;
    line += '\n';
    if (const int error = output.writeLine(line); error != 0) return {count, error};
    seen.insert(stringRep);
  }
  return {count, output.writeLine(summaryLine(count))};
}
