// Reading a command-line argument as a signed 64-bit decimal integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "arbolade/base/integer_list.h"

// Accepts an optional single '+' or '-', then one or more ASCII digits and nothing else, whose
// value lies in the signed 64-bit range; leading zeros are allowed. Anything else gives no value.
std::optional<std::int64_t> readInteger(std::string_view text);

// The values of the arguments after the program name (argv[1] to argv[argc - 1]) that read as
// integers, in their order; the others are skipped.
IntegerList readIntegers(int argc, const char* const* argv);
