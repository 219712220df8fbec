// IntegerList, the list of signed 64-bit values that the producer arranges and sends, and its
// allocator. Every arrangement is a fresh list, but at most two live at once (the one the main task
// holds and the next), all of one length; so freed blocks are kept and handed out again instead of
// going back to malloc each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "arbolade/task/address_sanitizer.h"

namespace list_allocator {

// A few freed blocks of one size, linked through their first bytes.
struct FreeBlocks {
  std::size_t bytes = 0;
  std::size_t count = 0;
  void* first = nullptr;
};

inline thread_local FreeBlocks freeBlocks;

// Under AddressSanitizer every list gets a block of its own, so that a use after free is caught.
inline constexpr std::size_t kKept = ARBOLADE_ASAN ? 0 : 4;

inline void* allocate(std::size_t bytes) {
  FreeBlocks& cache = freeBlocks;
  if (cache.first != nullptr && cache.bytes == bytes) {
    void* block = cache.first;
    cache.first = *static_cast<void**>(block);
    --cache.count;
    return block;
  }
  return ::operator new(bytes);
}

inline void release(void* block, std::size_t bytes) {
  FreeBlocks& cache = freeBlocks;
  if (cache.bytes != bytes) {
    while (cache.first != nullptr) {
      void* next = *static_cast<void**>(cache.first);
      ::operator delete(cache.first);
      cache.first = next;
    }
    cache = {bytes, 0, nullptr};
  }
  if (cache.count >= kKept || bytes < sizeof(void*)) {
    ::operator delete(block);
    return;
  }
  *static_cast<void**>(block) = cache.first;
  cache.first = block;
  ++cache.count;
}

}  // namespace list_allocator

template <typename T>
struct RecyclingAllocator {
  using value_type = T;

  RecyclingAllocator() = default;
  template <typename U>
  explicit RecyclingAllocator(const RecyclingAllocator<U>& /*other*/) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(list_allocator::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) { list_allocator::release(p, n * sizeof(T)); }

  // Blocks come from one cache, so any allocator frees what any other allocated.
  friend bool operator==(const RecyclingAllocator& /*a*/, const RecyclingAllocator& /*b*/) {
    return true;
  }
};

using IntegerList = std::vector<std::int64_t, RecyclingAllocator<std::int64_t>>;
