// The sound-alike table and the removal of repeated and like-sounding characters.
#pragma once

#include <span>
#include <unordered_map>

#include "soundex/character.h"

// For five lower-case ASCII letters, the letters that count as sounding like them. The relation
// is not symmetric (s sounds like c, but s has no entry) and is case-sensitive. Built before
// main runs and only read afterwards.
extern const std::unordered_map<Character, CharacterList> soundAlikes;

// The sound-alikes of a character; empty, and nothing added to the table, when it has no entry.
std::span<const Character> soundAlikesOf(Character character);

// Keeps the first character, then each later one that neither equals the last kept character
// nor is one of its sound-alikes. A dropped character is never compared against, so c, k, c
// gives c. The input is not changed.
CharacterList removeConsecutive(std::span<const Character> characters);
