// The phonetic key of a name: its first character lower-cased, then three sound codes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "soundex/character.h"

// Drops the characters a, e, h, i, o, u, w and y (lower-case ASCII only); the input is not
// changed.
CharacterList removeVowels(std::span<const Character> characters);

// The key of `orig` (any bytes, meant as UTF-8), as UTF-8 text of exactly four characters: the
// lower-cased first character, then a code for each character left after the vowel set and
// repeats are removed (1 to 6 for consonants, U+0000 for anything the coding table lacks),
// filled up with the digit 0 and cut to three codes. Robert and Rupert both give r163. The
// empty name gives the empty key.
std::string soundex(std::string_view orig);
