// Helpers that the unit tests share: readable forms of byte texts, characters and character lists.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "soundex/character.h"

// The bytes as hexadecimal pairs, "22 72 0a", so that failures show controls and NULs.
inline std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
    if (!out.empty()) out += ' ';
    out += pair;
  }
  return out;
}

// The character as "U+00E9".
inline std::string codePoint(Character c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// An ASCII text as a character list, so that tables can spell lists as "ckc".
inline CharacterList charactersOf(std::string_view ascii) {
  return CharacterList(ascii.begin(), ascii.end());
}
