// The main task's handling of each list it receives: a max-heap whose list text is new is counted
// and its line written. Shared by the run and the benchmark's best floor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "arbolade/output.h"
#include "arbolade/text_set.h"

// What the main task keeps from one arrangement to the next.
class HeapLines {
 public:
  // Before the first of the lists of `valuesPerList` values arrives.
  HeapLines(Output output, std::size_t valuesPerList);

  // The handling of one received list `h`. Returns 0, or the errno of the write that failed or
  // that a gone reader would make the next write fail with.
  [[nodiscard]] int takeArrangement(std::span<const std::int64_t> h);

  // The heap lines written so far.
  std::int64_t count() const { return count_; }

 private:
  Output output_;
  TextSet seen_;
  std::int64_t count_ = 0;
  // Arrangements between two looks for a reader that has gone, and until the next look.
  std::int64_t arrangementsPerCheck_;
  std::int64_t untilReaderCheck_;
};

// "<count> heaps possible\n".
std::string summaryLine(std::int64_t count);
