#include "soundex/phonetic_key.h"

#include <cstddef>
#include <cstdint>

#include "soundex/sound_alikes.h"
#include "soundex/unicode_properties.h"
#include "soundex/utf8.h"

namespace {

bool inVowelSet(Character character) {
  switch (character) {
    case 'a':
    case 'e':
    case 'h':
    case 'i':
    case 'o':
    case 'u':
    case 'w':
    case 'y':
      return true;
    default:
      return false;
  }
}

// The digit code of a lower-case consonant; U+0000 for every character the table lacks.
Character codeOf(Character character) {
  switch (character) {
    case 'b':
    case 'f':
    case 'p':
    case 'v':
      return '1';
    case 'c':
    case 'g':
    case 'j':
    case 'k':
    case 'q':
    case 's':
    case 'x':
    case 'z':
      return '2';
    case 'd':
    case 't':
      return '3';
    case 'l':
      return '4';
    case 'm':
    case 'n':
      return '5';
    case 'r':
      return '6';
    default:
      return 0;
  }
}

constexpr std::int64_t kCodesInKey = 3;
constexpr std::size_t kKeyLength = 1 + kCodesInKey;

}  // namespace

CharacterList removeVowels(std::span<const Character> characters) {
  CharacterList removed(characters.size());
  std::int64_t rIdx = 0;
  for (const Character character : characters) {
    if (inVowelSet(character)) continue;
    removed[static_cast<std::size_t>(rIdx)] = character;
    ++rIdx;
  }
  removed.resize(static_cast<std::size_t>(rIdx));
  return removed;
}

std::string soundex(std::string_view orig) {
  CharacterList name = decodeUtf8(orig);
  if (name.empty()) return {};
  for (Character& character : name) character = simpleLowerCase(character);

  // The first character is kept as it is and takes no part in removal or coding.
  CharacterList sndx{name.front()};
  const CharacterList kept = removeConsecutive(removeVowels(std::span(name).subspan(1)));
  std::int64_t numberCount = 0;
  for (const Character character : kept) {
    sndx.push_back(codeOf(character));
    ++numberCount;
  }
  for (; numberCount < kCodesInKey; ++numberCount) sndx.push_back('0');
  sndx.resize(kKeyLength);  // codes past the third were computed and are dropped here
  return encodeUtf8(sndx);
}
