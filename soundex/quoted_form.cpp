/*
 * Decodes UTF-8 text and appends its characters one by one between double quotes, the first test
 * that matches a character deciding how it is written.
 */
#include "soundex/quoted_form.h"

#include "soundex/character.h"
#include "soundex/unicode_properties.h"
#include "soundex/utf8.h"

namespace {

// The letter of the seven controls that have a short escape, or 0 for any other character.
char shortEscapeOf(Character character) {
  switch (character) {
    case 0x07:
      return 'a';
    case 0x08:
      return 'b';
    case 0x0C:
      return 'f';
    case 0x0A:
      return 'n';
    case 0x0D:
      return 'r';
    case 0x09:
      return 't';
    case 0x0B:
      return 'v';
    default:
      return 0;
  }
}

// Writes the highest digit first and keeps leading zeros: 0x1F with 2 digits takes shifts 4, then
// 0, giving 1f. Bits above the asked width are dropped.
void appendHex(std::string& out, Character character, int digits) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHexDigits[(character >> shift) & 0xF];
  }
}

void appendQuoted(std::string& out, Character character) {
  // Must come before the printable test, which would let both through unescaped.
  if (character == '"' || character == '\\') {
    out += '\\';
    out += static_cast<char>(character);
  } else if (isPrintable(character)) {
    appendUtf8(out, character);
  } else if (const char letter = shortEscapeOf(character); letter != 0) {
    out += '\\';
    out += letter;
  } else if (character < 0x20 || character == 0x7F) {
    out += "\\x";
    appendHex(out, character, 2);
  } else if (character < 0x10000) {
    out += "\\u";
    appendHex(out, character, 4);
  } else {
    out += "\\U";
    appendHex(out, character, 8);
  }
}

}  // namespace

std::string quotedForm(std::string_view text) {
  std::string out = "\"";
  // A NUL does not end the text: o, U+0000, 1 comes out as o\x001.
  for (const Character character : decodeUtf8(text)) appendQuoted(out, character);
  out += '"';
  return out;
}
