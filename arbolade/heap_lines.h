// The main task's handling of each list it receives: a max-heap whose list text is new is counted
// and its line written. Shared by the run and the benchmark's best floor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "arbolade/heap/types.h"
#include "arbolade/output.h"
#include "arbolade/text_set.h"

// What the main task keeps from one arrangement to the next.
class HeapLines {
 public:
  // Before the first of the lists of `valuesPerList` values arrives.
  HeapLines(Output output, std::size_t valuesPerList);

  // The handling of one received list `h`, of Count values (any count for std::dynamic_extent).
  // Returns 0, or the errno of the write that failed or that a gone reader would make the next
  // write fail with. Expanded in the main task's loop, which has an instance per count, so that
  // the max-heap test that most lists fail is a run of comparisons at constant positions.
  template <std::size_t Count>
  [[nodiscard, gnu::always_inline]] int takeArrangement(std::span<const std::int64_t, Count> h) {
    if (--untilReaderCheck_ == 0) [[unlikely]] {
      if (const int error = checkReader(); error != 0) return error;
    }
    if (!heap::IsHeap(h)) [[likely]]
      return 0;
    return takeHeap(h);
  }

  // The heap lines written so far.
  std::int64_t count() const { return count_; }

 private:
  // Starts the countdown to the next look for a gone reader, and looks: what takeArrangement
  // returns for it.
  int checkReader();
  // The rest of the handling of `h`, a max-heap.
  int takeHeap(std::span<const std::int64_t> h);

  Output output_;
  TextSet seen_;
  std::int64_t count_ = 0;
  // Arrangements between two looks for a reader that has gone, and until the next look.
  std::int64_t arrangementsPerCheck_;
  std::int64_t untilReaderCheck_;
};

// "<count> heaps possible\n".
std::string summaryLine(std::int64_t count);
