// best_floor INTEGER...: arbolade's output, made in one task with no hand-over at all. It runs
// arbolade's own code (generate, the main task's handling of each list with its seen set, heap
// library, list allocator and line writer) and only the queue differs: a send is a call of the
// main task's handling, kept out of line as a hand-over would be. So the time arbolade takes
// beyond this one is what its hand-over between the two tasks costs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "arbolade/base/integer_list.h"
#include "arbolade/handover/owned_list.h"
#include "arbolade/handover/producer.h"
#include "arbolade/heap_lines.h"
#include "arbolade/integer_argument.h"
#include "arbolade/output.h"

namespace best_floor {

// The "queue": hands each list, of Count values (any count for std::dynamic_extent), straight to
// the main task's handling, by the instance for that count that arbolade's main task runs too.
template <std::size_t Count>
struct DirectQueue {
  HeapLines& lines;
  SpareBlock spare;
};

// The receiver owns the list from the send on, as in arbolade.
template <std::size_t Count>
[[gnu::noinline]] void send(DirectQueue<Count>& c, std::int64_t* cpy, std::size_t n) {
  SpareBlock& spare = c.spare;
  const OwnedList h(cpy, n, spare);
  if (c.lines.takeArrangement(h.values<Count>()) != 0) std::exit(1);
}

}  // namespace best_floor

int main(int argc, char** argv) try {
  IntegerList ary = readIntegers(argc, argv);
  HeapLines lines({writeLine, nullptr}, ary.size());
  // outerGenerate's work, with a queue of the count's own.
  forValueCount(ary.size(), [&ary, &lines]<std::size_t Count>() {
    best_floor::DirectQueue<Count> c{lines, {}};
    if (!ary.empty()) {
      generate(c, static_cast<std::int64_t>(ary.size()),
               std::span<std::int64_t, Count>(ary.data(), ary.size()));
    }
  });
  return writeLine(summaryLine(lines.count())) == 0 ? 0 : 1;
} catch (...) {
  // The benchmark checks the output and the status; nothing more needs saying.
  return 1;
}
