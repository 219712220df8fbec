// The enumeration done in one task with no queue at all: the floor that arbolade's producer task
// and queue are measured against. It does the same work per arrangement with plain std::vector
// copies: a fresh copy, the recursive heap test, and for heaps the list text, the look-up in a set
// of seen texts, the tree text and one write of the line.
#pragma once

#include <cstdint>
#include <vector>

// Enumerates every arrangement of `values`, writing the lines to `fd`; returns the heap count.
std::int64_t enumerateWithoutQueue(std::vector<std::int64_t> values, int fd);
