/*
 * Walks the implicit tree recursively by index arithmetic, left subtree before right, to test the
 * heap order or to build the text. Both walks start at position 0 and go no further than the last
 * position, so their depth grows with the logarithm of the list length.
 */
#include "arbolade/heap/types.h"

#include <charconv>
#include <cstddef>

namespace heap {
namespace {

std::int64_t valueAt(Heap h, std::int64_t idx) { return h.elements[static_cast<std::size_t>(idx)]; }

// Gives -1 for an empty list, so isHeap finds left child 1 > -1 and returns before reading.
std::int64_t lastPosition(Heap h) { return static_cast<std::int64_t>(h.elements.size()) - 1; }

}  // namespace

namespace internal {

bool isHeap(Heap h, std::int64_t max, std::int64_t idx) {
  const std::int64_t leftChild = 2 * idx + 1;
  if (leftChild > max) return true;
  if (valueAt(h, idx) < valueAt(h, leftChild)) return false;
  if (!isHeap(h, max, leftChild)) return false;
  const std::int64_t rightChild = 2 * idx + 2;
  if (rightChild > max) return true;
  if (valueAt(h, idx) < valueAt(h, rightChild)) return false;
  return isHeap(h, max, rightChild);
}

void addElement(Heap h, std::int64_t idx, std::string& s) {
  // Each value is formatted into a short text of its own, then appended.
  char digits[20];
  // The longest value, -9223372036854775808, fills exactly 20 characters, so the conversion fits.
  char* const end = std::to_chars(digits, digits + sizeof digits, valueAt(h, idx)).ptr;
  s.append(digits, end);
  const std::int64_t last = lastPosition(h);
  if (2 * idx + 1 <= last) {
    s += " (";
    addElement(h, 2 * idx + 1, s);
    s += ')';
  }
  if (2 * idx + 2 <= last) {
    s += " (";
    addElement(h, 2 * idx + 2, s);
    s += ')';
  }
}

}  // namespace internal

bool IsHeap(Heap h) { return internal::isHeap(h, lastPosition(h), 0); }

std::string ToString(Heap h) {
  std::string s;
  s += '(';
  // addElement reads its position before any bounds check, so an empty list must not reach it.
  if (!h.elements.empty()) internal::addElement(h, 0, s);
  s += ')';
  return s;
}

}  // namespace heap
