#include "arbolade/integer_argument.h"

#include <algorithm>
#include <charconv>
#include <system_error>

std::optional<std::int64_t> readInteger(std::string_view text) {
  // from_chars takes a '-' but no '+', and would take the digits of "+-1" after the '+'; so the
  // sign is checked here and from_chars sees only "-digits" or "digits".
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const bool allDigits =
      std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (digits.empty() || !allDigits) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);

  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

IntegerList readIntegers(int argc, const char* const* argv) {
  IntegerList values;
  for (int i = 1; i < argc; ++i) {
    if (const auto value = readInteger(argv[i])) values.push_back(*value);
  }
  return values;
}
