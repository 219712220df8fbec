// tight_floor INTEGER...: arbolade's output, made by the fixed work alone in one tight task: Heap's
// recursion with its base case k = 1, a copy of all n values per arrangement into one reused block,
// and the max-heap test in its step order on that copy. Only the rare heap goes on to arbolade's
// own handling (the texts, the seen set, the line writer), so this is the floor that the design,
// a hand-over and a fresh copy per arrangement, can at best come down to.
//
// The count of values is a constant of the code (one instance per count up to kMostValues), so
// that the copy is a few fixed moves and the heap test's recursion, whose positions are then all
// known, unfolds into one run of comparisons with no call and no frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "arbolade/heap_lines.h"
#include "arbolade/integer_argument.h"
#include "arbolade/output.h"

namespace {

// More values than this would take years to arrange.
constexpr std::size_t kMostValues = 16;

struct Floor {
  std::int64_t* copy;  // the reused block
  HeapLines& lines;
  int error = 0;
};

std::size_t position(std::int64_t i) { return static_cast<std::size_t>(i); }

// The steps of the max-heap test, in their order: the whole left subtree before the right child.
template <std::int64_t Max, std::int64_t Idx>
[[gnu::always_inline]] inline bool isHeap(const std::int64_t* h) {
  constexpr std::int64_t leftChild = 2 * Idx + 1;
  if constexpr (leftChild > Max) {
    return true;
  } else {
    if (h[Idx] < h[leftChild]) return false;
    if (!isHeap<Max, leftChild>(h)) return false;
    constexpr std::int64_t rightChild = 2 * Idx + 2;
    if constexpr (rightChild > Max) {
      return true;
    } else {
      if (h[Idx] < h[rightChild]) return false;
      return isHeap<Max, rightChild>(h);
    }
  }
}

// All N values, in pairs each read as two 8-byte loads, as arbolade's copy reads them (a 16-byte
// load over the exchange's fresh 8-byte stores would wait for them); the last pair overlaps the one
// before it when N is odd.
template <std::size_t N>
[[gnu::always_inline]] inline void copyValues(std::int64_t* to, const std::int64_t* from) {
  if constexpr (N < 2) {
    to[0] = from[0];
  } else {
    const auto copyPair = [to, from](std::size_t i) {
#ifdef __SSE2__
      const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
      const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi64(low, high));
#else
      std::memcpy(to + i, from + i, 2 * sizeof(std::int64_t));
#endif
    };
#pragma GCC unroll 16
    for (std::size_t i = 0; i + 2 < N; i += 2) copyPair(i);
    copyPair(N - 2);
  }
}

// The rare heap goes to arbolade's own handling, out of line.
template <std::size_t N>
[[gnu::noinline]] void takeHeap(Floor& f) {
  if (f.error == 0) f.error = f.lines.takeArrangement(std::span<const std::int64_t>(f.copy, N));
}

template <std::size_t N>
void generateStep(Floor& f, std::int64_t k, std::int64_t* a);

// The base case is expanded where it is called, so that an arrangement costs no call of its own.
template <std::size_t N>
[[gnu::always_inline]] inline void generate(Floor& f, std::int64_t k, std::int64_t* a) {
  if (k == 1) {
    copyValues<N>(f.copy, a);
    if (isHeap<static_cast<std::int64_t>(N) - 1, 0>(f.copy)) [[unlikely]]
      takeHeap<N>(f);
    return;
  }
  generateStep<N>(f, k, a);
}

// k > 1.
template <std::size_t N>
[[gnu::noinline]] void generateStep(Floor& f, std::int64_t k, std::int64_t* a) {
  generate<N>(f, k - 1, a);
  for (std::int64_t i = 0; i < k - 1; ++i) {
    if (k % 2 == 0) {
      std::swap(a[position(i)], a[position(k - 1)]);
    } else {
      std::swap(a[0], a[position(k - 1)]);
    }
    generate<N>(f, k - 1, a);
  }
}

// All arrangements of the N values at `a`, by the instance for N.
template <std::size_t N>
void arrangeAll(Floor& f, std::int64_t* a, std::size_t n) {
  if constexpr (N > 0) {
    if (n == N) {
      generate<N>(f, static_cast<std::int64_t>(N), a);
      return;
    }
    arrangeAll<N - 1>(f, a, n);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<std::int64_t> ary = readIntegers(argc, argv);
  if (ary.size() > kMostValues) {
    std::fputs("tight_floor: more than 16 values\n", stderr);
    return 1;
  }
  HeapLines lines({writeLine, nullptr}, ary.size());
  std::vector<std::int64_t> block(ary.size());
  Floor f{block.data(), lines};
  arrangeAll<kMostValues>(f, ary.data(), ary.size());
  if (f.error != 0) return 1;
  return writeLine(summaryLine(lines.count())) == 0 ? 0 : 1;
} catch (...) {
  // The benchmark checks the output and the status; nothing more needs saying.
  return 1;
}
