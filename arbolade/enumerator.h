// The main task of arbolade: receives every arrangement from the producer task, keeps the distinct
// max-heaps and hands each line, formed whole, to `writeLine`, then the summary line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "integer_list.h"
#include "text_set.h"

using LineWriter = void (*)(std::string_view line);

// What the main task keeps from one arrangement to the next.
struct HeapLines {
  LineWriter writeLine;
  TextSet seen;
  std::int64_t count = 0;
};

// The main task's handling of one received list `h`: a max-heap whose list text is new is counted
// and its line written.
void takeArrangement(HeapLines& lines, const IntegerList& h);

// "<count> heaps possible\n".
std::string summaryLine(std::int64_t count);

// Starts the producer over `ary` and consumes what it sends; returns the number of heap lines.
std::int64_t enumerateHeaps(IntegerList ary, LineWriter writeLine);
