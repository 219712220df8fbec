// IntegerList, the values that the arguments give and that the producer arranges.
#pragma once

#include <cstdint>
#include <vector>

using IntegerList = std::vector<std::int64_t>;
