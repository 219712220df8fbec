// The sound-alike table and the removal of repeated and like-sounding characters.
#pragma once

#include <span>

#include "soundex/character.h"

// The sound-alikes of a character: for five lower-case ASCII letters, the letters that count as
// sounding like them; empty for every other character. The relation is not symmetric (s sounds
// like c, but s has no entry) and is case-sensitive.
std::span<const Character> soundAlikesOf(Character character);

// Keeps the first character, then each later one that neither equals the last kept character
// nor is one of its sound-alikes. A dropped character is never compared against, so c, k, c
// gives c. The input is not changed.
CharacterList removeConsecutive(std::span<const Character> characters);
