// tight_floor INTEGER...: arbolade's output, made by the fixed work alone in one tight task: Heap's
// recursion with its base case k = 1, a copy of all n values per arrangement into one reused block,
// and the max-heap test in its step order on that copy. Only the rare heap goes on to arbolade's
// own handling (the texts, the seen set, the line writer), so this is the floor that the design,
// a hand-over and a fresh copy per arrangement, can at best come down to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "arbolade/heap_lines.h"
#include "arbolade/integer_argument.h"
#include "arbolade/output.h"

namespace {

struct Floor {
  std::int64_t* copy;  // the reused block
  std::size_t n;
  HeapLines& lines;
  int error = 0;
};

std::size_t position(std::int64_t i) { return static_cast<std::size_t>(i); }

// The steps of the max-heap test, in their order: the whole left subtree before the right child.
bool isHeap(const std::int64_t* h, std::int64_t max, std::int64_t idx) {
  const std::int64_t leftChild = 2 * idx + 1;
  if (leftChild > max) return true;
  if (h[idx] < h[leftChild]) return false;
  if (!isHeap(h, max, leftChild)) return false;
  const std::int64_t rightChild = 2 * idx + 2;
  if (rightChild > max) return true;
  if (h[idx] < h[rightChild]) return false;
  return isHeap(h, max, rightChild);
}

// All n values (n >= 2) in 16-byte pairs, the last pair overlapping the one before it when n is
// odd; a call of memcpy for so few bytes would cost more than the copy.
void copyValues(std::int64_t* to, const std::int64_t* from, std::size_t n) {
  constexpr std::size_t kPair = 2 * sizeof(std::int64_t);
  for (std::size_t i = 0; i + 2 < n; i += 2) std::memcpy(to + i, from + i, kPair);
  std::memcpy(to + n - 2, from + n - 2, kPair);
}

// The rare heap goes to arbolade's own handling, out of line.
[[gnu::noinline]] void takeHeap(Floor& f) {
  if (f.error == 0) f.error = f.lines.takeArrangement(std::span<const std::int64_t>(f.copy, f.n));
}

void generateStep(Floor& f, std::int64_t k, std::int64_t* a);

// The base case is expanded where it is called, so that an arrangement costs no call of its own.
[[gnu::always_inline]] inline void generate(Floor& f, std::int64_t k, std::int64_t* a) {
  if (k == 1) {
    if (f.n < 2) {
      f.copy[0] = a[0];
    } else {
      copyValues(f.copy, a, f.n);
    }
    if (isHeap(f.copy, static_cast<std::int64_t>(f.n) - 1, 0)) [[unlikely]]
      takeHeap(f);
    return;
  }
  generateStep(f, k, a);
}

// k > 1.
[[gnu::noinline]] void generateStep(Floor& f, std::int64_t k, std::int64_t* a) {
  generate(f, k - 1, a);
  for (std::int64_t i = 0; i < k - 1; ++i) {
    if (k % 2 == 0) {
      std::swap(a[position(i)], a[position(k - 1)]);
    } else {
      std::swap(a[0], a[position(k - 1)]);
    }
    generate(f, k - 1, a);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<std::int64_t> ary = readIntegers(argc, argv);
  HeapLines lines({writeLine, nullptr}, ary.size());
  std::vector<std::int64_t> block(ary.size());
  Floor f{block.data(), ary.size(), lines};
  if (!ary.empty()) generate(f, static_cast<std::int64_t>(ary.size()), ary.data());
  if (f.error != 0) return 1;
  return writeLine(summaryLine(lines.count())) == 0 ? 0 : 1;
} catch (...) {
  // The benchmark checks the output and the status; nothing more needs saying.
  return 1;
}
