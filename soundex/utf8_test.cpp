#include "soundex/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "soundex/tests/test_text.h"

namespace {

using namespace std::string_view_literals;

constexpr Character kBad = kReplacementCharacter;

struct DecodeCase {
  std::string_view bytes;
  CharacterList want;
};

// clang-format off
const DecodeCase kDecodeCases[] = {
    {""sv, {}},
    {"a\0b"sv, {'a', 0, 'b'}},  // NUL is a character like any other
    // Boundaries between sequence lengths, and around the surrogates.
    {"\x7f"sv, {0x7F}},
    {"\xc2\x80"sv, {0x80}},
    {"\xdf\xbf"sv, {0x7FF}},
    {"\xe0\xa0\x80"sv, {0x800}},
    {"\xed\x9f\xbf"sv, {0xD7FF}},  // last code point before the surrogates
    {"\xee\x80\x80"sv, {0xE000}},  // first code point after them
    {"\xef\xbf\xbf"sv, {0xFFFF}},
    {"\xf0\x90\x80\x80"sv, {0x10000}},
    {"\xf4\x8f\xbf\xbf"sv, {0x10FFFF}},  // the highest scalar value
    {"\xc3\xa9" "\xe2\x82\xac" "\xf0\x9f\x98\x80"sv, {0xE9, 0x20AC, 0x1F600}},
    // Stray continuation bytes.
    {"\x80"sv, {kBad}},
    {"\xbf"sv, {kBad}},
    {"a\x80\x80" "b"sv, {'a', kBad, kBad, 'b'}},
    // Bytes that never begin a sequence: F5 to F7 would go above U+10FFFF, F8 to FF have no use.
    {"\xf5\x80\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf8"sv, {kBad}},
    {"\xff\xfe" "abc"sv, {kBad, kBad, 'a', 'b', 'c'}},
    // Cut short by the end of the text.
    {"\xc3"sv, {kBad}},
    {"\xe2\x82"sv, {kBad, kBad}},
    {"\xf0\x9f\x98"sv, {kBad, kBad, kBad}},
    // Followed by a byte that is no continuation byte, which then decodes on its own.
    {"\xe2\x82" "a"sv, {kBad, kBad, 'a'}},
    {"\xc3" "A"sv, {kBad, 'A'}},
    {"\xc3\xc3\xa9"sv, {kBad, 0xE9}},
    {"\xf0\x9f\x98" "A"sv, {kBad, kBad, kBad, 'A'}},
    // Followed by a lead byte, which then begins a sequence of its own.
    {"\xe2\x82\xc3"sv, {kBad, kBad, kBad}},  // the C3 is cut short in turn
    {"\xe2\x82\xc3\xa9"sv, {kBad, kBad, 0xE9}},
    {"\xe2\xc3\xa9"sv, {kBad, 0xE9}},
    {"\xf0\x9f\xc3\xa9"sv, {kBad, kBad, 0xE9}},
    {"\xf0\x9f\x98\xf0\x9f\x98\x80"sv, {kBad, kBad, kBad, 0x1F600}},
    {"\xe1\x80\xc0"sv, {kBad, kBad, kBad}},  // C0 begins nothing
    // Overlong forms.
    {"\xc0\x80"sv, {kBad, kBad}},
    {"\xc1\xbf"sv, {kBad, kBad}},
    {"\xe0\x80\x80"sv, {kBad, kBad, kBad}},
    {"\xe0\x9f\xbf"sv, {kBad, kBad, kBad}},  // U+07FF in three bytes
    {"\xf0\x80\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf0\x8f\xbf\xbf"sv, {kBad, kBad, kBad, kBad}},  // U+FFFF in four bytes
    // Encoded surrogates, alone and as a pair.
    {"\xed\xa0\x80"sv, {kBad, kBad, kBad}},
    {"\xed\xbf\xbf"sv, {kBad, kBad, kBad}},
    {"\xed\xa0\xbd\xed\xb8\x80"sv, {kBad, kBad, kBad, kBad, kBad, kBad}},
    // Above U+10FFFF.
    {"\xf4\x90\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf7\xbf\xbf\xbf"sv, {kBad, kBad, kBad, kBad}},
};
// clang-format on

TEST(Utf8Test, DecodesWellFormedAndReplacesEachIllFormedByte) {
  for (const DecodeCase& c : kDecodeCases) {
    EXPECT_EQ(decodeUtf8(c.bytes), c.want) << "decodeUtf8(" << hexBytes(c.bytes) << ")";
  }
}

// The well-formed byte sequences as the standard tabulates them: for each range of first bytes,
// the range that each later byte must fall in. Nothing else is well-formed.
struct ByteRange {
  int low;
  int high;
};

struct WellFormedForm {
  std::vector<ByteRange> bytes;
};

// clang-format off
const WellFormedForm kWellFormedForms[] = {
    {{{0x00, 0x7F}}},
    {{{0xC2, 0xDF}, {0x80, 0xBF}}},
    {{{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}}},
    {{{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {{{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}}},
    {{{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {{{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {{{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {{{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
};
// clang-format on

// Decodes by the table alone: where a form matches the bytes ahead, its character, else one
// U+FFFD and on at the very next byte. A form's character is the first byte less its length
// marker (0x00, 0xC0, 0xE0 or 0xF0), then six bits from each later byte less 0x80.
CharacterList decodeByTheTable(std::string_view text) {
  constexpr int kLengthMarker[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  CharacterList characters;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 1;
    Character character = kBad;
    for (const WellFormedForm& form : kWellFormedForms) {
      const std::size_t n = form.bytes.size();
      if (text.size() - at < n) continue;
      bool matches = true;
      Character value = 0;
      for (std::size_t i = 0; i < n && matches; ++i) {
        const int byte = static_cast<unsigned char>(text[at + i]);
        matches = byte >= form.bytes[i].low && byte <= form.bytes[i].high;
        value = value * 64 + (i == 0 ? byte - kLengthMarker[n] : byte - 0x80);
      }
      if (matches) {
        length = n;
        character = value;
        break;
      }
    }
    characters.push_back(character);
    at += length;
  }
  return characters;
}

std::string codePointsText(const CharacterList& characters) {
  std::string out;
  for (const Character c : characters) {
    char text[16];
    std::snprintf(text, sizeof text, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += text;
  }
  return out;
}

// One sequence of each form, at the low and high end of its first byte's range.
// clang-format off
const std::string_view kSequenceOfEachForm[] = {
    "\xc2\x80"sv,
    "\xdf\xbf"sv,
    "\xe0\xa0\x80"sv,
    "\xe1\x80\x80"sv,
    "\xec\xbf\xbf"sv,
    "\xed\x9f\xbf"sv,
    "\xee\x80\x80"sv,
    "\xef\xbf\xbf"sv,
    "\xf0\x90\x80\x80"sv,
    "\xf1\x80\x80\x80"sv,
    "\xf3\xbf\xbf\xbf"sv,
    "\xf4\x8f\xbf\xbf"sv,
};
// clang-format on

// Each position of each multi-byte form holds, in turn, every byte there is (ASCII, continuation
// bytes in and out of the narrowed ranges after E0, ED, F0 and F4, lead bytes of every length, C0,
// C1 and F5 to FF), with and without a letter after it, and each form is also cut short after
// every byte. The decoder must give what the table gives.
TEST(Utf8Test, EveryByteAtEveryPositionOfEachFormDecodesAsTheTableSays) {
  // The reference agrees with the cases written out by hand.
  for (const DecodeCase& c : kDecodeCases) {
    ASSERT_EQ(decodeByTheTable(c.bytes), c.want) << "decodeByTheTable(" << hexBytes(c.bytes) << ")";
  }
  std::vector<std::string> texts;
  for (const std::string_view sequence : kSequenceOfEachForm) {
    for (std::size_t position = 0; position < sequence.size(); ++position) {
      for (int byte = 0; byte <= 0xFF; ++byte) {
        std::string text(sequence);
        text[position] = static_cast<char>(byte);
        texts.push_back(text);
        texts.push_back(text + "z");
      }
      texts.emplace_back(sequence.substr(0, position));
      texts.push_back(std::string(sequence.substr(0, position)) + "z");
    }
  }
  int failures = 0;
  for (const std::string& text : texts) {
    const CharacterList got = decodeUtf8(text);
    const CharacterList want = decodeByTheTable(text);
    if (got == want) continue;
    ADD_FAILURE() << "decodeUtf8(" << hexBytes(text) << "): got " << codePointsText(got)
                  << ", want " << codePointsText(want);
    if (++failures == 10) break;
  }
}

struct EncodeCase {
  Character character;
  std::string_view want;
};

// clang-format off
const EncodeCase kEncodeCases[] = {
    {0, "\0"sv},
    {0x7F, "\x7f"sv},
    {0x80, "\xc2\x80"sv},
    {0x7FF, "\xdf\xbf"sv},
    {0x800, "\xe0\xa0\x80"sv},
    {0xFFFF, "\xef\xbf\xbf"sv},
    {0x10000, "\xf0\x90\x80\x80"sv},
    {0x10FFFF, "\xf4\x8f\xbf\xbf"sv},
    // Values that are no scalar value are written as U+FFFD.
    {0xD800, "\xef\xbf\xbd"sv},
    {0x110000, "\xef\xbf\xbd"sv},
    {-1, "\xef\xbf\xbd"sv},
};
// clang-format on

TEST(Utf8Test, EncodesAtEveryLengthBoundary) {
  for (const EncodeCase& c : kEncodeCases) {
    std::string got;
    appendUtf8(got, c.character);
    EXPECT_EQ(hexBytes(got), hexBytes(c.want)) << "appendUtf8(" << std::hex << c.character << ")";
  }
}

TEST(Utf8Test, EveryScalarValueSurvivesEncodeThenDecode) {
  int failures = 0;
  for (Character c = 0; c <= 0x10FFFF && failures < 10; ++c) {
    if (c == 0xD800) c = 0xE000;
    const CharacterList one{c};
    const CharacterList got = decodeUtf8(encodeUtf8(one));
    if (got != one) {
      ADD_FAILURE() << "round trip of " << std::hex << c << " gave " << hexBytes(encodeUtf8(got));
      ++failures;
    }
  }
}

}  // namespace
