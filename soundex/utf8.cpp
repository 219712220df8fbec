#include "soundex/utf8.h"

#include <cstddef>

namespace {

struct Decoded {
  Character character;
  std::size_t length;
};

constexpr Decoded kIllFormed{kReplacementCharacter, 1};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at the front of a non-empty byte text.
Decoded decodeFront(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};

  // From the lead byte: the sequence length, the payload bits it carries, and the range that
  // the second byte must fall in. That range is narrower than 80..BF exactly where overlong
  // forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4) would begin.
  std::size_t length = 0;
  Character character = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return kIllFormed;  // a stray continuation byte, C0, C1 (always overlong) or F5 to FF
  }
  if (bytes.size() < length) return kIllFormed;

  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second < secondLow || second > secondHigh) return kIllFormed;
  character = (character << 6) | (second & 0x3F);
  for (std::size_t i = 2; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!isContinuation(next)) return kIllFormed;
    character = (character << 6) | (next & 0x3F);
  }
  return {character, length};
}

bool isScalarValue(Character character) {
  return character >= 0 && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

char byteOf(Character bits) { return static_cast<char>(bits); }

}  // namespace

CharacterList decodeUtf8(std::string_view bytes) {
  CharacterList characters;
  characters.reserve(bytes.size());
  while (!bytes.empty()) {
    const Decoded decoded = decodeFront(bytes);
    characters.push_back(decoded.character);
    bytes.remove_prefix(decoded.length);
  }
  return characters;
}

void appendUtf8(std::string& out, Character character) {
  if (!isScalarValue(character)) character = kReplacementCharacter;
  if (character < 0x80) {
    out += byteOf(character);
  } else if (character < 0x800) {
    out += byteOf(0xC0 | (character >> 6));
    out += byteOf(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += byteOf(0xE0 | (character >> 12));
    out += byteOf(0x80 | ((character >> 6) & 0x3F));
    out += byteOf(0x80 | (character & 0x3F));
  } else {
    out += byteOf(0xF0 | (character >> 18));
    out += byteOf(0x80 | ((character >> 12) & 0x3F));
    out += byteOf(0x80 | ((character >> 6) & 0x3F));
    out += byteOf(0x80 | (character & 0x3F));
  }
}

std::string encodeUtf8(std::span<const Character> characters) {
  std::string out;
  out.reserve(characters.size() * 4);
  for (const Character character : characters) appendUtf8(out, character);
  return out;
}
