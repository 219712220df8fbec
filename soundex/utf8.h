// UTF-8 decoding into characters and encoding back.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "soundex/character.h"

// Decodes front to back. A well-formed sequence (shortest form, a scalar value) yields its
// character. At any other byte one U+FFFD is produced and decoding resumes at the very next
// byte, so each byte of an ill-formed stretch yields a U+FFFD of its own: E2 82 61 gives
// U+FFFD, U+FFFD, a.
CharacterList decodeUtf8(std::string_view bytes);

// Appends the UTF-8 form of a character; a value that is no scalar value (a surrogate, a
// negative value or one above U+10FFFF) is written as U+FFFD.
void appendUtf8(std::string& out, Character character);

std::string encodeUtf8(std::span<const Character> characters);
