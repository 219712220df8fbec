#include "producer.h"

#include <utility>

namespace {

std::size_t position(std::int64_t i) { return static_cast<std::size_t>(i); }

}  // namespace

void generate(PermutationQueue& c, std::int64_t k, IntegerList& a) {
  if (k == 1) {
    IntegerList cpy(a);
    send(c, std::move(cpy));
    return;
  }
  generate(c, k - 1, a);
  for (std::int64_t i = 0; i < k - 1; ++i) {
    if (k % 2 == 0) {
      std::swap(a[position(i)], a[position(k - 1)]);
    } else {
      std::swap(a[0], a[position(k - 1)]);
    }
    generate(c, k - 1, a);
  }
}

void outerGenerate(PermutationQueue& c, IntegerList& ary) {
  if (!ary.empty()) generate(c, static_cast<std::int64_t>(ary.size()), ary);
  close(c);
}

std::size_t producerStackBytes(std::size_t n) {
  // A frame of generate takes well under a hundred bytes in an optimised build; debug and
  // sanitizer builds take several times that. Pages never touched cost no memory.
  constexpr std::size_t kBase = std::size_t{256} * 1024;
  constexpr std::size_t kPerLevel = 1024;
  return kBase + n * kPerLevel;
}
