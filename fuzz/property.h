// What a fuzz target does when a property fails: it prints the input and what differed, then
// aborts, so that libFuzzer stops and keeps the input as a crash artifact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Bytes as a C-like literal: printable ASCII stands as itself, a double quote or backslash after a
// backslash, anything else as \xHH.
inline std::string bytesText(std::string_view bytes) {
  std::string out = "\"";
  for (const char byte : bytes) {
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += byte;
    } else if (byte >= ' ' && byte <= '~') {
      out += byte;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(byte));
      out += escape;
    }
  }
  out += '"';
  return out;
}

// Code points as "U+0041 U+FFFD".
inline std::string codePointsText(std::span<const std::int32_t> codePoints) {
  std::string out;
  for (const std::int32_t codePoint : codePoints) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out.empty() ? "(none)" : out;
}

[[noreturn]] inline void propertyFailed(const std::string& property, const std::string& input,
                                        const std::string& expected, const std::string& actual) {
  std::fprintf(stderr, "\nproperty failed: %s\n  input:    %s\n  expected: %s\n  actual:   %s\n",
               property.c_str(), input.c_str(), expected.c_str(), actual.c_str());
  std::abort();
}

}  // namespace fuzz
