// The main task of arbolade: receives every arrangement from the producer task, keeps the distinct
// max-heaps and hands each line, formed whole, to the output, then the summary line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arbolade/integer_list.h"
#include "arbolade/text_set.h"

// Writes one whole line; returns 0, or the errno of the write that failed.
using LineWriter = int (*)(std::string_view line);

// Where the lines go.
struct Output {
  LineWriter writeLine = nullptr;
  // Asked every so often, since lines can be far apart: 0 while the reader is there, otherwise
  // the errno that the next write would meet. nullptr when the reader cannot go away unseen.
  int (*readerGone)() = nullptr;
};

// How a run ended: the count of heap lines reached, and the errno of the write that ended the run
// early (0 when every line and the summary line were written).
struct RunResult {
  std::int64_t count = 0;
  int writeError = 0;
};

// What the main task keeps from one arrangement to the next.
struct HeapLines {
  Output output;
  TextSet seen;
  std::int64_t count = 0;
  // Arrangements between two looks for a reader that has gone, and until the next look.
  std::int64_t arrangementsPerCheck = 1;
  std::int64_t untilReaderCheck = 1;
};

// The state before the first of the lists of `valuesPerList` values arrives.
HeapLines newHeapLines(Output output, std::size_t valuesPerList);

// The main task's handling of one received list `h`: a max-heap whose list text is new is counted
// and its line written. Returns 0, or the errno of the write that failed or that a gone reader
// would make the next write fail with.
[[nodiscard]] int takeArrangement(HeapLines& lines, const IntegerList& h);

// "<count> heaps possible\n".
std::string summaryLine(std::int64_t count);

// Starts the producer over `ary` and consumes what it sends. Throws std::bad_alloc when memory
// runs out, in either task.
[[nodiscard]] RunResult enumerateHeaps(IntegerList ary, Output output);
