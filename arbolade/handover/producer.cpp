#include "arbolade/handover/producer.h"

std::size_t producerStackBytes(std::size_t n) {
  // A frame of generate takes well under a hundred bytes in an optimised build; debug and
  // sanitizer builds take several times that. Pages never touched cost no memory.
  constexpr std::size_t kBase = std::size_t{256} * 1024;
  constexpr std::size_t kPerLevel = 1024;
  return kBase + n * kPerLevel;
}
