// plain_floor INTEGER...: arbolade's output, made by the plain floor (plain_floor.h).
#include <unistd.h>

#include <cstdint>
#include <string>

#include "arbolade/integer_argument.h"
#include "bench/plain_floor.h"

int main(int argc, char** argv) {
  const std::int64_t count = enumerateWithoutQueue(readIntegers(argc, argv), STDOUT_FILENO);
  const std::string summary = std::to_string(count) + " heaps possible\n";
  return ::write(STDOUT_FILENO, summary.data(), summary.size()) < 0 ? 1 : 0;
}
