// OwnedList, a fresh copy of the values that the producer arranges, which crosses the queue; the
// spare block that the main task hands back through the queue for the next copy; and the code of
// its own that each count of values up to kMostFixedCount gets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "arbolade/base/address_sanitizer.h"

// Up to this many values, the producer's copy and the main task's max-heap test have an instance
// for each count, in which the count is a constant: the copy is a few fixed moves and the test one
// run of comparisons. Longer lists, which would take years to arrange, share the code for any
// count.
inline constexpr std::size_t kMostFixedCount = 16;

// Calls f.template operator()<Count>() with Count = n for 1 <= n <= kMostFixedCount, and with
// std::dynamic_extent for any other n; returns what it returns.
template <std::size_t Count = kMostFixedCount, typename F>
decltype(auto) forValueCount(std::size_t n, const F& f) {
  if constexpr (Count == 0) {
    return f.template operator()<std::dynamic_extent>();
  } else {
    if (n == Count) return f.template operator()<Count>();
    return forValueCount<Count - 1>(n, f);
  }
}

// The block of the last list that the main task was done with, kept by the queue for the
// producer's next copy, so that the copies do not go back to malloc each time. Every list of one
// queue holds the same number of values, so any spare block fits the next copy.
struct SpareBlock {
  SpareBlock() = default;
  SpareBlock(const SpareBlock&) = delete;
  SpareBlock& operator=(const SpareBlock&) = delete;
  ~SpareBlock() { ::operator delete(block); }

  std::int64_t* block = nullptr;
};

namespace list_blocks {

// Under AddressSanitizer every list gets a block of its own, so that a use after free is caught.
inline constexpr bool kKeepSpare = !ARBOLADE_ASAN;

[[gnu::noinline]] inline std::int64_t* newBlock(std::size_t count) {
  return static_cast<std::int64_t*>(::operator new(count * sizeof(std::int64_t)));
}

// Producer: a block for `count` values, the spare one if there is one.
[[gnu::always_inline]] inline std::int64_t* take(SpareBlock& spare, std::size_t count) {
  if (std::int64_t* const block = std::exchange(spare.block, nullptr)) [[likely]]
    return block;
  return newBlock(count);
}

// Main task: done with `block`, which is kept as the spare if none is kept yet.
[[gnu::always_inline]] inline void giveBack(SpareBlock& spare, std::int64_t* block) noexcept {
  if (!kKeepSpare || spare.block != nullptr) [[unlikely]] {
    ::operator delete(block);
    return;
  }
  spare.block = block;
}

}  // namespace list_blocks

// A list of values in a block of its own, owned by whoever holds it; empty (and false) when it
// holds no block. Its block goes back to the spare of the queue it came through, which must
// outlive it.
class OwnedList {
 public:
  OwnedList() = default;
  // Takes over `values`, a block from newListCopy holding `size` values, which goes back to
  // `spare` in the end.
  OwnedList(std::int64_t* values, std::size_t size, SpareBlock& spare) noexcept
      : values_(values), size_(size), spare_(&spare) {}
  OwnedList(OwnedList&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)), size_(other.size_), spare_(other.spare_) {}
  OwnedList& operator=(OwnedList&& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(size_, other.size_);
    std::swap(spare_, other.spare_);
    return *this;
  }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  [[gnu::always_inline]] ~OwnedList() {
    if (values_ != nullptr) list_blocks::giveBack(*spare_, values_);
  }

  explicit operator bool() const { return values_ != nullptr; }
  std::span<const std::int64_t> values() const { return {values_, size_}; }
  // The values of a list known to hold Count of them (any count for std::dynamic_extent).
  template <std::size_t Count>
  std::span<const std::int64_t, Count> values() const {
    if constexpr (Count == std::dynamic_extent) {
      return values();
    } else {
      return std::span<const std::int64_t, Count>(values_, Count);
    }
  }

 private:
  std::int64_t* values_ = nullptr;
  std::size_t size_ = 0;
  SpareBlock* spare_ = nullptr;
};

namespace list_blocks {

// Copies the values at `from + i` and `from + i + 1` to `to + i`, as two 8-byte loads: the
// exchange that made this arrangement has just stored single values into the list, and a 16-byte
// load over such a store would wait for it to reach the cache. (GCC merges two plain loads into
// one 16-byte load, so the intrinsics.)
[[gnu::always_inline]] inline void copyPair(std::int64_t* to, const std::int64_t* from,
                                            std::size_t i) {
#ifdef __SSE2__
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
  const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi64(low, high));
#else
  std::memcpy(to + i, from + i, 2 * sizeof(std::int64_t));
#endif
}

// The pairs at 0, 2, 4 and so on before the last pair, one move each, with no loop.
template <std::size_t... Pair>
[[gnu::always_inline]] inline void copyLeadingPairs([[maybe_unused]] std::int64_t* to,
                                                    [[maybe_unused]] const std::int64_t* from,
                                                    std::index_sequence<Pair...> /*pairs*/) {
  (copyPair(to, from, 2 * Pair), ...);
}

// A count with no instance of its own.
[[gnu::noinline]] inline void copyAnyCount(std::int64_t* to, const std::int64_t* from,
                                           std::size_t n) {
  if (n < 2) {
    to[0] = from[0];
    return;
  }
  for (std::size_t i = 0; i + 2 < n; i += 2) copyPair(to, from, i);
  copyPair(to, from, n - 2);
}

}  // namespace list_blocks

// A fresh copy of `list` (at least one value), in a block that the caller owns, to be handed to an
// OwnedList: the spare block if there is one. The values go in 16-byte pairs, the last pair
// overlapping the one before it when the count is odd, so that no single value is left to copy on
// its own. A count known when compiling (Count, up to kMostFixedCount) is copied by a few fixed
// moves; any other (std::dynamic_extent) out of line.
template <std::size_t Count>
[[gnu::always_inline]] inline std::int64_t* newListCopy(SpareBlock& spare,
                                                        std::span<const std::int64_t, Count> list) {
  static_assert(Count == std::dynamic_extent || (Count >= 1 && Count <= kMostFixedCount));
  std::int64_t* const cpy = list_blocks::take(spare, list.size());
  if constexpr (Count == std::dynamic_extent) {
    list_blocks::copyAnyCount(cpy, list.data(), list.size());
  } else if constexpr (Count == 1) {
    cpy[0] = list[0];
  } else {
    list_blocks::copyLeadingPairs(cpy, list.data(), std::make_index_sequence<(Count - 1) / 2>());
    list_blocks::copyPair(cpy, list.data(), Count - 2);
  }
  return cpy;
}
