#include "soundex/sound_alikes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace {

// Built before main runs and only read afterwards.
const std::unordered_map<Character, CharacterList> soundAlikes = {
    {'c', {'k', 's', 'q'}}, {'k', {'c', 'q'}}, {'q', {'c', 'k'}}, {'g', {'j'}}, {'j', {'g'}},
};

}  // namespace

std::span<const Character> soundAlikesOf(Character character) {
  const auto entry = soundAlikes.find(character);
  if (entry == soundAlikes.end()) return {};
  return entry->second;
}

CharacterList removeConsecutive(std::span<const Character> characters) {
  if (characters.empty()) return {};
  // Allocated once at full size; only the first rIdx characters are returned.
  CharacterList removed(characters.size());
  removed[0] = characters[0];
  Character last = characters[0];
  std::int64_t rIdx = 1;
  for (const Character character : characters.subspan(1)) {
    if (character == last) continue;
    const std::span<const Character> sa = soundAlikesOf(last);
    if (std::ranges::find(sa, character) != sa.end()) continue;
    removed[static_cast<std::size_t>(rIdx)] = character;
    ++rIdx;
    last = character;
  }
  removed.resize(static_cast<std::size_t>(rIdx));
  return removed;
}
