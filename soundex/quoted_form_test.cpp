#include "soundex/quoted_form.h"

#include <gtest/gtest.h>

#include <string_view>

#include "soundex/tests/test_text.h"

namespace {

using namespace std::string_view_literals;

struct QuoteCase {
  std::string_view text;
  std::string_view want;  // every backslash stands for itself
};

// clang-format off
const QuoteCase kQuoteCases[] = {
    {""sv, R"("")"sv},
    {"r163"sv, R"("r163")"sv},
    // (a) double quote and backslash.
    {"\"100"sv, R"("\"100")"sv},
    {"\\200"sv, R"("\\200")"sv},
    // (b) printable characters stand as themselves.
    {" 100"sv, R"(" 100")"sv},
    {"'"sv, R"("'")"sv},
    {"~"sv, R"("~")"sv},
    {"\xc3\xa9" "540"sv, "\"\xc3\xa9" "540\""sv},  // é
    {"\xc2\xa1"sv, "\"\xc2\xa1\""sv},  // U+00A1, the first printable past U+00A0
    {"\xef\xbf\xbd"sv, "\"\xef\xbf\xbd\""sv},  // U+FFFD
    {"\xe2\x83\x81"sv, "\"\xe2\x83\x81\""sv},  // U+20C1, a currency sign new in Unicode 17.0
    {"\xf0\x90\x80\x80"sv, "\"\xf0\x90\x80\x80\""sv},  // U+10000, a letter
    // (c) the seven short escapes.
    {"\a\b\f\n\r\t\v"sv, R"("\a\b\f\n\r\t\v")"sv},
    // (d) other controls below U+0020, and U+007F.
    {"o\0" "16"sv, R"("o\x0016")"sv},
    {"\x01\x1b\x1f"sv, R"("\x01\x1b\x1f")"sv},
    {"\x7f" "100"sv, R"("\x7f100")"sv},
    // (e) anything else below U+10000: C1 controls, separators but the space, format
    // characters, unassigned code points.
    {"\xc2\x80"sv, R"("\u0080")"sv},
    {"\xc2\x9f"sv, R"("\u009f")"sv},
    {"\xc2\xa0" "100"sv, R"("\u00a0100")"sv},
    {"\xc2\xad"sv, R"("\u00ad")"sv},  // soft hyphen
    {"\xe1\x9a\x80"sv, R"("\u1680")"sv},
    {"\xe2\x80\x80\xe2\x80\x8a"sv, R"("\u2000\u200a")"sv},
    {"\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f"sv, R"("\u2028\u2029\u202f\u205f")"sv},
    {"\xe3\x80\x80"sv, R"("\u3000")"sv},
    {"\xef\xbb\xbf"sv, R"("\ufeff")"sv},
    {"\xe2\x83\x82"sv, R"("\u20c2")"sv},  // unassigned in Unicode 17.0
    {"\xee\x80\x80"sv, R"("\ue000")"sv},  // private use
    {"\xef\xbf\xbf"sv, R"("\uffff")"sv},
    // (f) anything else from U+10000 up.
    {"\xf3\xa0\x80\x81" "\0\0\0"sv, R"("\U000e0001\x00\x00\x00")"sv},
    {"\xf3\xb0\x80\x80"sv, R"("\U000f0000")"sv},
    {"\xf4\x8f\xbf\xbf"sv, R"("\U0010ffff")"sv},
    // An ill-formed byte is read as U+FFFD.
    {"\xff"sv, "\"\xef\xbf\xbd\""sv},
};
// clang-format on

TEST(QuotedFormTest, WritesEachCharacterByTheFirstRuleThatApplies) {
  for (const QuoteCase& c : kQuoteCases) {
    EXPECT_EQ(hexBytes(quotedForm(c.text)), hexBytes(c.want))
        << "quotedForm(" << hexBytes(c.text) << "), want " << c.want;
  }
}

}  // namespace
