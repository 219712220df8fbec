// decodeUtf8 against a plain byte-by-byte decoder, and encodeUtf8 against decoding: every scalar
// value comes back from its encoding, and any other value comes back as U+FFFD.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "soundex/character.h"
#include "soundex/utf8.h"

namespace {

struct Step {
  Character character;
  std::size_t length;
};

bool isScalarValue(std::int64_t value) {
  return value >= 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The sequence at the front of a non-empty text, read the long way: the lead byte gives the
// length, every further byte must be a continuation byte, and the value put together must need
// that many bytes and be a scalar value. Otherwise the lead byte alone is ill-formed.
Step referenceStep(std::string_view bytes) {
  constexpr Step kIllFormed{0xFFFD, 1};
  // The smallest value that needs each length; a smaller one is an overlong form.
  constexpr std::array<std::uint32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};

  const std::uint32_t lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {static_cast<Character>(lead), 1};
  std::size_t length = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return kIllFormed;  // a continuation byte, or F8 to FF
  }
  if (bytes.size() < length) return kIllFormed;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint32_t next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return kIllFormed;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < kSmallest[length] || !isScalarValue(value)) return kIllFormed;
  return {static_cast<Character>(value), length};
}

CharacterList referenceDecode(std::string_view bytes) {
  CharacterList characters;
  while (!bytes.empty()) {
    const Step step = referenceStep(bytes);
    characters.push_back(step.character);
    bytes.remove_prefix(step.length);
  }
  return characters;
}

// Two values from every four bytes: the bits as they are, which mostly make no scalar value, and
// the bits folded into the range that the top two bits choose (one, two, three or four bytes of
// UTF-8), which mostly make one.
CharacterList valuesFrom(std::string_view bytes) {
  constexpr std::array<std::uint32_t, 4> kRanges{0x80, 0x800, 0x10000, 0x110000};
  CharacterList values;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes.data() + at, sizeof bits);
    values.push_back(static_cast<Character>(bits));
    values.push_back(static_cast<Character>(bits % kRanges[bits >> 30]));
  }
  return values;
}

void checkDecoding(std::string_view bytes) {
  const CharacterList expected = referenceDecode(bytes);
  const CharacterList actual = decodeUtf8(bytes);
  if (actual != expected) {
    fuzz::propertyFailed("decodeUtf8 agrees with the byte-by-byte decoder", fuzz::bytesText(bytes),
                         fuzz::codePointsText(expected), fuzz::codePointsText(actual));
  }
}

void checkRoundTrip(std::string_view bytes) {
  const CharacterList values = valuesFrom(bytes);
  CharacterList expected = values;
  for (Character& value : expected) {
    if (!isScalarValue(value)) value = kReplacementCharacter;
  }
  const std::string encoded = encodeUtf8(values);
  const std::string input = fuzz::codePointsText(values) + ", encoded " + fuzz::bytesText(encoded);
  if (const CharacterList decoded = decodeUtf8(encoded); decoded != expected) {
    fuzz::propertyFailed("decodeUtf8 gives back what encodeUtf8 encoded", input,
                         fuzz::codePointsText(expected), fuzz::codePointsText(decoded));
  }
  // The encoding is also the shortest well-formed one by the reference's reading.
  if (const CharacterList decoded = referenceDecode(encoded); decoded != expected) {
    fuzz::propertyFailed("the byte-by-byte decoder gives back what encodeUtf8 encoded", input,
                         fuzz::codePointsText(expected), fuzz::codePointsText(decoded));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  checkDecoding(bytes);
  checkRoundTrip(bytes);
  return 0;
}
