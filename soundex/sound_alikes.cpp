#include "soundex/sound_alikes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

// One slot of the table: a character and its sound-alikes. A free slot has none, so a lookup that
// ends on one yields the empty list with no test of its own.
struct Entry {
  Character key = 0;
  std::span<const Character> alikes;
};

// A power of two, and more than the entries, so that every probe sequence meets a free slot.
constexpr std::size_t kSlots = 16;
using Table = std::array<Entry, kSlots>;

constexpr std::size_t slotOf(Character character) {
  return static_cast<std::uint32_t>(character) % kSlots;
}

// A hash map with open addressing and linear probing, filled in the order of `entries`.
constexpr Table tableOf(std::initializer_list<Entry> entries) {
  Table table{};
  for (const Entry& entry : entries) {
    std::size_t slot = slotOf(entry.key);
    while (!table[slot].alikes.empty()) slot = (slot + 1) % kSlots;
    table[slot] = entry;
  }
  return table;
}

constexpr Character kAlikesOfC[] = {'k', 's', 'q'};
constexpr Character kAlikesOfK[] = {'c', 'q'};
constexpr Character kAlikesOfQ[] = {'c', 'k'};
constexpr Character kAlikesOfG[] = {'j'};
constexpr Character kAlikesOfJ[] = {'g'};

// Filled when the program is compiled and only read at run time: nothing is allocated for it
// before main, where a lack of memory could only end in std::terminate.
constexpr Table soundAlikes = tableOf({
    {'c', kAlikesOfC},
    {'k', kAlikesOfK},
    {'q', kAlikesOfQ},
    {'g', kAlikesOfG},
    {'j', kAlikesOfJ},
});

}  // namespace

std::span<const Character> soundAlikesOf(Character character) {
  for (std::size_t slot = slotOf(character);; slot = (slot + 1) % kSlots) {
    const Entry& entry = soundAlikes[slot];
    if (entry.key == character || entry.alikes.empty()) return entry.alikes;
  }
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
