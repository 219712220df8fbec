/*
 * Formats each value in a stack buffer and appends it between brackets.
 */
#include "arbolade/list_text.h"

#include <charconv>

std::string listText(std::span<const std::int64_t> list) {
  std::string text;
  // Only an estimate: longer values make the string grow.
  text.reserve(2 + list.size() * 4);
  text += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) text += ' ';
    char digits[20];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, list[i]).ptr);
  }
  text += ']';
  return text;
}
