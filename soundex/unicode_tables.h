// Unicode 17.0 character data, generated into unicode_tables.cpp by tools/unicode/generate.mjs.
#pragma once

#include <cstdint>
#include <span>

// Code points first to last (inclusive) map to code point + delta, each one of them when stride
// is 1, every other one counted from first when stride is 2. Runs are sorted and disjoint.
struct LowerCaseRun {
  std::int32_t first;
  std::int32_t last;
  std::int32_t delta;
  std::int32_t stride;
};

// Code points first to last, inclusive. Ranges are sorted, disjoint and never touch.
struct CodePointRange {
  std::int32_t first;
  std::int32_t last;
};

extern const char kUnicodeVersion[];

// The simple lower-case mapping of every code point that has one.
extern const std::span<const LowerCaseRun> kLowerCaseRuns;

// U+0020 and the general categories L, M, N, P and S.
extern const std::span<const CodePointRange> kPrintableRanges;
