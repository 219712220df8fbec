// The main task of arbolade: receives every arrangement from the producer task, keeps the distinct
// max-heaps and hands each line, formed whole, to `writeLine`, then the summary line.
#pragma once

#include <cstdint>
#include <string_view>

#include "permutation_queue.h"

using LineWriter = void (*)(std::string_view line);

// Starts the producer over `ary` and consumes what it sends; returns the number of heap lines.
std::int64_t enumerateHeaps(IntegerList ary, LineWriter writeLine);
