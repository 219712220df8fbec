// OwnedList, a fresh copy of the values that the producer arranges, which crosses the queue, with
// the one spare block that serves those copies.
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

namespace list_blocks {

// Every arrangement is a fresh copy, and the main task is done with each before it asks for the
// next; so one block circulates, and a freed block is kept for the next copy instead of going back
// to malloc each time.
struct SpareBlock {
  void* block = nullptr;
  std::size_t bytes = 0;
};

inline thread_local SpareBlock spare;

// Under AddressSanitizer every list gets a block of its own, so that a use after free is caught.
inline constexpr bool kKeepSpare = !ARBOLADE_ASAN;

inline void* allocate(std::size_t bytes) {
  SpareBlock& kept = spare;
  if (kept.block != nullptr && kept.bytes == bytes) return std::exchange(kept.block, nullptr);
  return ::operator new(bytes);
}

inline void release(void* block, std::size_t bytes) noexcept {
  if (!kKeepSpare) {
    ::operator delete(block);
    return;
  }
  SpareBlock& kept = spare;
  if (kept.block != nullptr) ::operator delete(kept.block);
  kept = {block, bytes};
}

}  // namespace list_blocks

// A list of values in a block of its own, owned by whoever holds it; empty (and false) when it
// holds no block.
class OwnedList {
 public:
  OwnedList() = default;
  // Takes over `values`, a block from newListCopy holding `size` values.
  OwnedList(std::int64_t* values, std::size_t size) noexcept : values_(values), size_(size) {}
  OwnedList(OwnedList&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)), size_(other.size_) {}
  OwnedList& operator=(OwnedList&& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(size_, other.size_);
    return *this;
  }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() {
    if (values_ != nullptr) list_blocks::release(values_, size_ * sizeof(std::int64_t));
  }

  explicit operator bool() const { return values_ != nullptr; }
  std::span<const std::int64_t> values() const { return {values_, size_}; }

 private:
  std::int64_t* values_ = nullptr;
  std::size_t size_ = 0;
};

// A fresh copy of `list` (at least one value), in a block that the caller owns, to be handed to an
// OwnedList. The values go in 16-byte pairs, the last pair overlapping the one before it when the
// count is odd, so that no single value is left to copy on its own.
inline std::int64_t* newListCopy(std::span<const std::int64_t> list) {
  const std::size_t n = list.size();
  auto* const cpy = static_cast<std::int64_t*>(list_blocks::allocate(n * sizeof(std::int64_t)));
  const std::int64_t* const from = list.data();
  if (n < 2) {
    cpy[0] = from[0];
    return cpy;
  }
  // Each pair is read as two 8-byte loads: the exchange that made this arrangement has just
  // stored single values into the list, and a 16-byte load over such a store would wait for it to
  // reach the cache. (GCC merges two plain loads into one 16-byte load, so the intrinsics.)
  const auto copyPair = [cpy, from](std::size_t i) {
#ifdef __SSE2__
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cpy + i), _mm_unpacklo_epi64(low, high));
#else
    std::memcpy(cpy + i, from + i, 2 * sizeof(std::int64_t));
#endif
  };
  // The pairs before the last go straight from a computed entry up to 16 values, past which a
  // loop takes them.
  switch ((n - 1) / 2) {
    case 7:
      copyPair(12);
      [[fallthrough]];
    case 6:
      copyPair(10);
      [[fallthrough]];
    case 5:
      copyPair(8);
      [[fallthrough]];
    case 4:
      copyPair(6);
      [[fallthrough]];
    case 3:
      copyPair(4);
      [[fallthrough]];
    case 2:
      copyPair(2);
      [[fallthrough]];
    case 1:
      copyPair(0);
      [[fallthrough]];
    case 0:
      break;
    default:
      for (std::size_t i = 0; i + 2 < n; i += 2) copyPair(i);
  }
  copyPair(n - 2);
  return cpy;
}
