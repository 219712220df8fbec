// soundex on any bytes: the key is exactly four characters, the lower-cased first character of the
// name and then three codes, each a digit from 0 to 6 or U+0000; a 0 only fills up, so nothing but
// 0 follows it; U+0000 stands only for a character that is no ASCII letter; upper-casing the
// name's ASCII letters leaves the key as it is; and the empty name gives the empty key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "soundex/character.h"
#include "soundex/phonetic_key.h"
#include "soundex/unicode_properties.h"
#include "soundex/utf8.h"

namespace {

bool isCode(Character character) {
  return character == 0 || (character >= '0' && character <= '6');
}

bool isAsciiLetter(Character character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// Only a to z change; every other byte, in a multi-byte sequence or not, stays as it is.
std::string asciiUpperCase(std::string_view name) {
  std::string upper(name);
  for (char& byte : upper) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper;
}

void checkKey(std::string_view name, const std::string& key) {
  const CharacterList characters = decodeUtf8(name);
  const std::string input = fuzz::bytesText(name);
  if (characters.empty()) {
    if (!key.empty()) {
      fuzz::propertyFailed("the empty name gives the empty key", input, "\"\"",
                           fuzz::bytesText(key));
    }
    return;
  }
  const CharacterList keyCharacters = decodeUtf8(key);
  const std::string actual =
      fuzz::bytesText(key) + " (" + fuzz::codePointsText(keyCharacters) + ")";
  if (encodeUtf8(keyCharacters) != key) {
    fuzz::propertyFailed("the key is well-formed UTF-8", input, "well-formed UTF-8", actual);
  }
  if (keyCharacters.size() != 4) {
    fuzz::propertyFailed("the key has four characters", input, "four characters", actual);
  }
  const Character first = simpleLowerCase(characters.front());
  if (keyCharacters[0] != first) {
    fuzz::propertyFailed("the key starts with the lower-cased first character", input,
                         fuzz::codePointsText({&first, 1}), actual);
  }
  const std::span<const Character> codes = std::span(keyCharacters).subspan(1);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!isCode(codes[i])) {
      fuzz::propertyFailed("each code is a digit from 0 to 6 or U+0000", input,
                           "three codes after the first character", actual);
    }
    if (i > 0 && codes[i - 1] == '0' && codes[i] != '0') {
      fuzz::propertyFailed("no code but 0 follows a 0", input, "only 0 after a 0", actual);
    }
  }
  const bool onlyLetters = std::all_of(characters.begin() + 1, characters.end(), isAsciiLetter);
  if (onlyLetters && std::find(codes.begin(), codes.end(), 0) != codes.end()) {
    fuzz::propertyFailed("a name of ASCII letters has no U+0000 code", input, "codes from 0 to 6",
                         actual);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name = fuzz::asText(data, size);
  const std::string key = soundex(name);
  checkKey(name, key);
  const std::string upper = asciiUpperCase(name);
  if (const std::string upperKey = soundex(upper); upperKey != key) {
    fuzz::propertyFailed("upper-casing the ASCII letters leaves the key as it is",
                         fuzz::bytesText(name) + " and " + fuzz::bytesText(upper),
                         fuzz::bytesText(key), fuzz::bytesText(upperKey));
  }
  return 0;
}
