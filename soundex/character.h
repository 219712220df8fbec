// A character is one Unicode code point, held as a signed 32-bit value.
#pragma once

#include <cstdint>
#include <vector>

using Character = std::int32_t;
using CharacterList = std::vector<Character>;

inline constexpr Character kReplacementCharacter = 0xFFFD;
