// readInteger against a reference that reads the digits into 128 bits: a text is accepted exactly
// when it is an optional single sign and one or more ASCII digits whose value lies in the signed
// 64-bit range, and then it gives that value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "arbolade/integer_argument.h"
#include "fuzz/property.h"

namespace {

__extension__ typedef __int128 Wide;

// One past 2^63: from here on a magnitude is out of range with either sign, so it stops growing
// here and no length of digits can overflow it.
constexpr Wide kSaturated = (Wide{1} << 63) + 1;

std::optional<std::int64_t> referenceInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  Wide magnitude = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    magnitude = std::min(magnitude * 10 + (ch - '0'), kSaturated);
  }
  const Wide value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int64_t>::min() ||
      value > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

std::string resultText(std::optional<std::int64_t> result) {
  return result ? std::to_string(*result) : "rejected";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  const std::optional<std::int64_t> expected = referenceInteger(text);
  const std::optional<std::int64_t> actual = readInteger(text);
  if (actual != expected) {
    fuzz::propertyFailed("readInteger agrees with the 128-bit reading", fuzz::bytesText(text),
                         resultText(expected), resultText(actual));
  }
  return 0;
}
