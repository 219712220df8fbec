/*
 * Permutes the values in place by recursive swaps and hands a fresh copy of each arrangement to
 * the consumer. The consumer drops those that are not heaps or whose list text was seen before, so
 * repeated values do not count an arrangement twice. Each remaining one is counted and written as
 * a line.
 */
#include "bench/plain_floor.h"

#include <unistd.h>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>

#include "arbolade/heap/types.h"
#include "arbolade/list_text.h"

namespace {

struct Consumer {
  int fd;
  std::unordered_set<std::string> seen;
  std::int64_t count = 0;

  void take(std::vector<std::int64_t> h) {
    const heap::Heap hp{h};
    if (!heap::IsHeap(hp)) return;
    std::string stringRep = listText(h);
    if (seen.contains(stringRep)) return;
    ++count;
    std::string line = heap::ToString(hp);
    line += '\t';
    line += stringRep;
    line += '\n';
    if (::write(fd, line.data(), line.size()) < 0) return;
    seen.insert(std::move(stringRep));
  }
};

std::size_t position(std::int64_t i) { return static_cast<std::size_t>(i); }

// Heap's algorithm: 1 2 3 gives 123, 213, 312, 132, 231, 321. The swaps are not undone, as the
// next ones build on them.
void generate(Consumer& consumer, std::int64_t k, std::vector<std::int64_t>& a) {
  if (k == 1) {
    consumer.take(std::vector<std::int64_t>(a));
    return;
  }
  generate(consumer, k - 1, a);
  for (std::int64_t i = 0; i < k - 1; ++i) {
    if (k % 2 == 0) {
      std::swap(a[position(i)], a[position(k - 1)]);
    } else {
      std::swap(a[0], a[position(k - 1)]);
    }
    generate(consumer, k - 1, a);
  }
}

}  // namespace

std::int64_t enumerateWithoutQueue(std::vector<std::int64_t> values, int fd) {
  Consumer consumer{fd, {}};
  // With k = 0 the recursion would never meet its end at k == 1.
  if (!values.empty()) generate(consumer, static_cast<std::int64_t>(values.size()), values);
  return consumer.count;
}
