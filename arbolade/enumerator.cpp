#include "enumerator.h"

#include <algorithm>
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

// About how many values arrive between two looks for a reader that has gone: a look every few
// milliseconds of enumeration whatever the length of the lists, and too seldom for its poll(2)
// to show in the run time.
constexpr std::size_t kValuesPerReaderCheck = std::size_t{1} << 20;

}  // namespace

RunResult enumerateHeaps(IntegerList ary, Output output) {
  PermutationQueue c;
  const std::size_t stackBytes = producerStackBytes(ary.size());
  const std::size_t valuesPerList = std::max<std::size_t>(ary.size(), 1);
  const auto arrangementsPerCheck =
      static_cast<std::int64_t>(std::max<std::size_t>(kValuesPerReaderCheck / valuesPerList, 1));
  // From here on the producer owns the list.
  startProducer(c, stackBytes, [ary = std::move(ary)](PermutationQueue& queue) mutable {
    outerGenerate(queue, ary);
  });

  TextSet seen;
  std::int64_t count = 0;
  std::int64_t untilReaderCheck = arrangementsPerCheck;
  while (const auto h = receive(c)) {
    if (--untilReaderCheck == 0) {
      untilReaderCheck = arrangementsPerCheck;
      const int error = output.readerGone == nullptr ? 0 : output.readerGone();
      if (error != 0) return {count, error};
    }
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
