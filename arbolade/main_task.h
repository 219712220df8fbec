// The run of arbolade: the producer task sends every arrangement of the values, and the main task
// keeps the distinct max-heaps and hands each line, formed whole, to the output, then the summary
// line.
#pragma once

#include <cstdint>

#include "arbolade/base/integer_list.h"
#include "arbolade/output.h"

// How a run ended: the count of heap lines reached, and the errno of the write that ended the run
// early (0 when every line and the summary line were written).
struct RunResult {
  std::int64_t count = 0;
  int writeError = 0;
};

// Starts the producer over `ary` and consumes what it sends. Throws std::bad_alloc when memory
// runs out, in either task.
[[nodiscard]] RunResult enumerateHeaps(IntegerList ary, Output output);
