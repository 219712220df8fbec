// Heap: an integer list read as an implicit binary tree, its max-heap test and its tree text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace heap {

// The node at position i has its children at 2i + 1 and 2i + 2. Making a Heap of a list copies
// nothing: the Heap is a view of the list's elements, which must outlive it.
struct Heap {
  std::span<const std::int64_t> elements;
};

// True when no child is greater than its parent; the empty list and one element qualify.
bool IsHeap(Heap h);

// The tree text in pre-order, e.g. "(9 (4 (1)) (7))" for [9 4 7 1]; "()" for the empty list.
std::string ToString(Heap h);

// The recursive walks behind IsHeap and ToString.
namespace internal {

// The max-heap property of the subtree rooted at `idx`, counting positions beyond `max` as absent.
// Needs idx >= 0 and max <= n - 1; max = -1 stands for the empty tree.
bool isHeap(Heap h, std::int64_t max, std::int64_t idx);

// isHeap of the tree of positions 0 to Max of `h` from `Idx` on, the same steps in the same order
// with every position known when compiling: expanded where it is called, the recursion unfolds
// into one run of comparisons, with no call and no frame.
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

// Appends the node text of position `idx` (0 <= idx <= n - 1) and of its subtrees to `s`.
void addElement(Heap h, std::int64_t idx, std::string& s);

}  // namespace internal

// IsHeap of the list `elements`, whose count is known when compiling (any count for
// std::dynamic_extent, which is IsHeap above).
template <std::size_t Count>
[[gnu::always_inline]] inline bool IsHeap(std::span<const std::int64_t, Count> elements) {
  if constexpr (Count == std::dynamic_extent) {
    return IsHeap(Heap{elements});
  } else {
    return internal::isHeap<static_cast<std::int64_t>(Count) - 1, 0>(elements.data());
  }
}

}  // namespace heap
