// quotedForm read back by a parser of its escapes: the characters come back exactly as the input
// decodes, a character stands as itself exactly when it is printable and no double quote or
// backslash, and every escape is the one the rules give for its character.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "soundex/character.h"
#include "soundex/quoted_form.h"
#include "soundex/unicode_properties.h"
#include "soundex/utf8.h"

namespace {

// The control that a backslash and this letter stand for, or nothing for any other letter.
std::optional<Character> shortEscapeControl(Character letter) {
  switch (letter) {
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    default:
      return std::nullopt;
  }
}

// The seven short escapes stand for U+0007 to U+000D, every one of them.
bool hasShortEscape(Character character) { return character >= 0x07 && character <= 0x0D; }

// The number of hexadecimal digits after \x, \u and \U; 0 for any other letter.
std::size_t hexDigitsAfter(Character letter) {
  switch (letter) {
    case 'x':
      return 2;
    case 'u':
      return 4;
    case 'U':
      return 8;
    default:
      return 0;
  }
}

// Lower-case hexadecimal only, as the form writes it.
std::optional<std::int64_t> hexValue(std::span<const Character> digits) {
  std::int64_t value = 0;
  for (const Character digit : digits) {
    if (digit >= '0' && digit <= '9') {
      value = value * 16 + (digit - '0');
    } else if (digit >= 'a' && digit <= 'f') {
      value = value * 16 + (digit - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

// Whether \x, \u or \U is the escape for this value: a character that is not printable, has no
// short escape, and falls in that escape's range.
bool isHexEscapeFor(Character letter, std::int64_t value) {
  if (value > 0x10FFFF || isPrintable(static_cast<Character>(value)) ||
      hasShortEscape(static_cast<Character>(value))) {
    return false;
  }
  const bool isByteControl = value < 0x20 || value == 0x7F;
  switch (letter) {
    case 'x':
      return isByteControl;
    case 'u':
      return !isByteControl && value < 0x10000;
    default:
      return value >= 0x10000;
  }
}

struct ReadBack {
  CharacterList characters;
  std::string fault;  // empty when the text reads back as a quoted form
};

ReadBack readQuoted(std::string_view quoted) {
  const CharacterList all = decodeUtf8(quoted);
  if (encodeUtf8(all) != quoted) return {{}, "the quoted form is not well-formed UTF-8"};
  if (all.size() < 2 || all.front() != '"' || all.back() != '"') {
    return {{}, "the quoted form does not stand between double quotes"};
  }
  const std::span<const Character> inner = std::span(all).subspan(1, all.size() - 2);
  ReadBack read;
  std::size_t at = 0;
  const auto fault = [&read, &at](const std::string& what) {
    read.fault = what + " at character " + std::to_string(at) + " between the quotes";
    return read;
  };
  while (at < inner.size()) {
    const Character character = inner[at];
    if (character == '"') return fault("an unescaped double quote");
    if (character != '\\') {
      if (!isPrintable(character)) {
        return fault("the non-printable " + fuzz::codePointsText({&character, 1}) +
                     " stands as itself");
      }
      read.characters.push_back(character);
      ++at;
      continue;
    }
    if (at + 1 == inner.size()) return fault("a backslash with nothing after it");
    const Character letter = inner[at + 1];
    if (letter == '"' || letter == '\\') {
      read.characters.push_back(letter);
      at += 2;
      continue;
    }
    if (const std::optional<Character> control = shortEscapeControl(letter)) {
      read.characters.push_back(*control);
      at += 2;
      continue;
    }
    const std::size_t digits = hexDigitsAfter(letter);
    if (digits == 0) return fault("an unknown escape");
    if (inner.size() - at - 2 < digits) return fault("an escape cut short");
    const std::optional<std::int64_t> value = hexValue(inner.subspan(at + 2, digits));
    if (!value) return fault("an escape without its lower-case hexadecimal digits");
    if (!isHexEscapeFor(letter, *value)) return fault("an escape that the rules do not give");
    read.characters.push_back(static_cast<Character>(*value));
    at += 2 + digits;
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  const std::string quoted = quotedForm(text);
  const CharacterList expected = decodeUtf8(text);
  const ReadBack read = readQuoted(quoted);
  if (!read.fault.empty()) {
    fuzz::propertyFailed(read.fault, fuzz::bytesText(text), fuzz::codePointsText(expected),
                         fuzz::bytesText(quoted));
  }
  if (read.characters != expected) {
    fuzz::propertyFailed("the quoted form reads back as the input's characters",
                         fuzz::bytesText(text) + ", quoted " + fuzz::bytesText(quoted),
                         fuzz::codePointsText(expected), fuzz::codePointsText(read.characters));
  }
  return 0;
}
