#include "arbolade/handover/producer.h"

#include <limits>
#include <new>

std::size_t producerStackBytes(std::size_t n) {
  // A frame of generate takes well under a hundred bytes in an optimised build; debug and
  // sanitizer builds take several times that. Pages never touched cost no memory.
  constexpr std::size_t kBase = std::size_t{256} * 1024;
  constexpr std::size_t kPerLevel = 1024;
  // At most half the address space, so that neither this sum nor the task's additions to it wrap
  // around to a stack far too small: where size_t has 32 bits, a few million values would.
  if (n > (std::numeric_limits<std::size_t>::max() / 2 - kBase) / kPerLevel) throw std::bad_alloc();
  return kBase + n * kPerLevel;
}
