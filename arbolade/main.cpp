// arbolade: prints every distinct arrangement of its integer arguments that is a max-heap, as tree
// text and list text, then how many there were.
#include <cstdio>
#include <new>
#include <utility>

#include "enumerator.h"
#include "integer_argument.h"
#include "output.h"

int main(int argc, char** argv) {
  IntegerList ary;
  for (int i = 1; i < argc; ++i) {
    if (const auto value = readInteger(argv[i])) ary.push_back(*value);
  }
  try {
    enumerateHeaps(std::move(ary), writeLine);
  } catch (const std::bad_alloc&) {
    std::fputs("arbolade: out of memory\n", stderr);
    return 1;
  }
  return 0;
}
