// arbolade: prints every distinct arrangement of its integer arguments that is a max-heap, as tree
// text and list text, then how many there were.
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "enumerator.h"
#include "integer_argument.h"
#include "output.h"

int main(int argc, char** argv) {
  try {
    IntegerList ary;
    for (int i = 1; i < argc; ++i) {
      if (const auto value = readInteger(argv[i])) ary.push_back(*value);
    }
    enumerateHeaps(std::move(ary), writeLine);
  } catch (const std::bad_alloc&) {
    std::fputs("arbolade: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "arbolade: %s\n", error.what());
    return 1;
  }
  return 0;
}
