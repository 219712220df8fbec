// arbolade: prints every distinct arrangement of its integer arguments that is a max-heap, as tree
// text and list text, then how many there were.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "heap/types.h"
#include "integer_argument.h"
#include "list_text.h"
#include "output.h"
#include "permutation_queue.h"
#include "producer.h"
#include "text_set.h"

namespace {

IntegerList readArguments(int argc, char** argv) {
  IntegerList ary;
  for (int i = 1; i < argc; ++i) {
    if (const auto value = readInteger(argv[i])) ary.push_back(*value);
  }
  return ary;
}

std::string summaryLine(std::int64_t count) {
  char digits[20];
  std::string line(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
  line += " heaps possible\n";
  return line;
}

void run(int argc, char** argv) {
  IntegerList ary = readArguments(argc, argv);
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
    writeLine(line);
    seen.insert(stringRep);
  }
  writeLine(summaryLine(count));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("arbolade: out of memory\n", stderr);
    return 1;
  }
  return 0;
}
