// The plain floor: the enumeration done in one task with no queue, with plain std::vector copies,
// a node-based set of seen texts and a copy of Heap's algorithm of its own. It does the same work
// per arrangement as arbolade: a fresh copy, the recursive heap test, and for heaps the list text,
// the look-up in the seen set, the tree text and one write of the line.
#pragma once

#include <cstdint>
#include <vector>

// Enumerates every arrangement of `values`, writing the lines to `fd`; returns the heap count.
std::int64_t enumerateWithoutQueue(std::vector<std::int64_t> values, int fd);
