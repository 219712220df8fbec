#include "arbolade/heap_lines.h"

#include <algorithm>
#include <charconv>

#include "arbolade/heap/types.h"
#include "arbolade/list_text.h"

namespace {

// About how many values arrive between two looks for a reader that has gone: a look every few
// milliseconds of enumeration whatever the length of the lists, and too seldom for its poll(2)
// to show in the run time.
constexpr std::size_t kValuesPerReaderCheck = std::size_t{1} << 20;

std::int64_t arrangementsPerCheck(std::size_t valuesPerList) {
  return static_cast<std::int64_t>(
      std::max<std::size_t>(kValuesPerReaderCheck / std::max<std::size_t>(valuesPerList, 1), 1));
}

}  // namespace

HeapLines::HeapLines(Output output, std::size_t valuesPerList)
    : output_(output),
      arrangementsPerCheck_(arrangementsPerCheck(valuesPerList)),
      untilReaderCheck_(arrangementsPerCheck_) {}

int HeapLines::checkReader() {
  untilReaderCheck_ = arrangementsPerCheck_;
  return output_.readerGone == nullptr ? 0 : output_.readerGone();
}

int HeapLines::takeHeap(std::span<const std::int64_t> h) {
  const heap::Heap hp{h};
  const std::string stringRep = listText(h);
  const bool ok = seen_.contains(stringRep);
  if (ok) return 0;
  ++count_;
  std::string line = heap::ToString(hp);
  line += '\t';
  line += stringRep;
  line += '\n';
  if (const int error = output_.writeLine(line); error != 0) return error;
  seen_.insert(stringRep);
  return 0;
}

std::string summaryLine(std::int64_t count) {
  char digits[20];
  std::string line(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
  line += " heaps possible\n";
  return line;
}
