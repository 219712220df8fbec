// Heap: an integer list read as an implicit binary tree, its max-heap test and its tree text.
#pragma once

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

// Appends the node text of position `idx` (0 <= idx <= n - 1) and of its subtrees to `s`.
void addElement(Heap h, std::int64_t idx, std::string& s);

}  // namespace internal
}  // namespace heap
