#include "soundex/unicode_properties.h"

#include <algorithm>

#include "soundex/unicode_tables.h"

Character simpleLowerCase(Character character) {
  // The first run that does not end before the character is the only one that can hold it.
  const auto run = std::ranges::partition_point(
      kLowerCaseRuns, [character](const LowerCaseRun& r) { return r.last < character; });
  if (run == kLowerCaseRuns.end() || character < run->first) return character;
  if ((character - run->first) % run->stride != 0) return character;
  return character + run->delta;
}

bool isPrintable(Character character) {
  const auto range = std::ranges::partition_point(
      kPrintableRanges, [character](const CodePointRange& r) { return r.last < character; });
  return range != kPrintableRanges.end() && character >= range->first;
}
