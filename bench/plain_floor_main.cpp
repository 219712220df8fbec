// plain_floor INTEGER...: arbolade's output, made by the plain floor (plain_floor.h).
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arbolade/integer_argument.h"
#include "bench/plain_floor.h"

int main(int argc, char** argv) {
  std::vector<std::int64_t> values;
  for (int i = 1; i < argc; ++i) {
    if (const auto value = readInteger(argv[i])) values.push_back(*value);
  }
  const std::int64_t count = enumerateWithoutQueue(values, STDOUT_FILENO);
  const std::string summary = std::to_string(count) + " heaps possible\n";
  return ::write(STDOUT_FILENO, summary.data(), summary.size()) < 0 ? 1 : 0;
}
