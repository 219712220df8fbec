/*
 * Keeps texts in append-only memory and finds them through a hash table of 32-bit positions,
 * probed linearly. An insertion first makes room in the table, then appends the text and puts its
 * position in the first free slot on its probe path; a look-up walks the same path, comparing
 * stored bytes. Nothing is removed, so a free slot ends a search.
 */
#include "arbolade/text_set.h"

#include <cstring>
#include <functional>
#include <new>

namespace {

// Positions count 4-byte units, so 32 bits address 16 GiB of texts.
constexpr std::size_t kUnit = 4;
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
constexpr std::size_t kUnitsPerChunk = kChunkBytes / kUnit;
constexpr std::uint32_t kEmpty = 0xffffffff;
// Keeps every position below kEmpty, which marks a free slot: the last chunk allowed ends at unit
// 4294950912.
constexpr std::size_t kMaxChunks = std::size_t{kEmpty} / kUnitsPerChunk;
constexpr std::size_t kFirstSlots = 1024;

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

bool TextSet::contains(std::string_view text) const {
  return !slots_.empty() && slots_[findSlot(text)] != kEmpty;
}

void TextSet::insert(std::string_view text) {
  // Keeps the table at most three quarters full, so that probe runs stay short.
  if ((count_ + 1) * 4 > slots_.size() * 3) grow();
  slots_[findSlot(text)] = store(text);
  ++count_;
}

std::size_t TextSet::findSlot(std::string_view text) const {
  // The slot count is a power of two, so the mask wraps the probe. The table must not be empty,
  // and needs a free slot to end the loop.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hashOf(text) & mask;
  while (slots_[slot] != kEmpty && textAt(slots_[slot]) != text) slot = (slot + 1) & mask;
  return slot;
}

void TextSet::grow() {
  std::vector<std::uint32_t> old(slots_.empty() ? kFirstSlots : slots_.size() * 2, kEmpty);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint32_t position : old) {
    if (position == kEmpty) continue;
    // The stored texts are distinct, so a free slot is enough and none are compared.
    std::size_t slot = hashOf(textAt(position)) & mask;
    while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = position;
  }
}

std::string_view TextSet::textAt(std::uint32_t position) const {
  const std::byte* entry = chunks_[position / kUnitsPerChunk] + position % kUnitsPerChunk * kUnit;
  std::uint32_t length = 0;
  std::memcpy(&length, entry, sizeof length);
  return {reinterpret_cast<const char*>(entry + sizeof length), length};
}

std::uint32_t TextSet::store(std::string_view text) {
  if (text.size() > 0xffffffff) throw std::bad_alloc();
  const std::size_t bytes = (sizeof(std::uint32_t) + text.size() + kUnit - 1) / kUnit * kUnit;
  if (bytes > room_) {
    // Any room left in the previous block is given up. A 300000-byte text takes 300004 bytes, so
    // five contiguous chunks, and leaves 27676 bytes for later texts.
    const std::size_t chunkCount = (bytes + kChunkBytes - 1) / kChunkBytes;
    if (chunks_.size() + chunkCount > kMaxChunks) throw std::bad_alloc();
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunkCount * kChunkBytes));
    next_ = blocks_.back().get();
    nextPosition_ = chunks_.size() * kUnitsPerChunk;
    room_ = chunkCount * kChunkBytes;
    for (std::size_t i = 0; i < chunkCount; ++i) chunks_.push_back(next_ + i * kChunkBytes);
  }
  const auto length = static_cast<std::uint32_t>(text.size());
  std::memcpy(next_, &length, sizeof length);
  std::memcpy(next_ + sizeof length, text.data(), text.size());
  const auto position = static_cast<std::uint32_t>(nextPosition_);
  next_ += bytes;
  nextPosition_ += bytes / kUnit;
  room_ -= bytes;
  return position;
}
