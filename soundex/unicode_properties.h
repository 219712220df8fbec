// Look-ups in the Unicode 17.0 tables: simple lower-case mapping and printable characters.
#pragma once

#include "soundex/character.h"

// The character's simple (one to one, context-free) lower-case mapping, or the character itself
// when it has none.
Character simpleLowerCase(Character character);

// True for U+0020 and for the general categories letter, mark, number, punctuation and symbol.
bool isPrintable(Character character);
