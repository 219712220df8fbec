// A compact set of texts: each text is stored once, after its length, in an append-only arena of
// chunks, and the open-addressing hash table holds 32-bit positions in the arena. Forty thousand
// texts of 26 bytes take about 1.5 MiB, a third of what a node-based set of strings takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TextSet {
 public:
  bool contains(std::string_view text) const;
  // Adds a text that the set does not hold yet.
  void insert(std::string_view text);
  std::size_t size() const { return count_; }

 private:
  std::string_view textAt(std::uint32_t position) const;
  std::uint32_t store(std::string_view text);
  std::size_t findSlot(std::string_view text) const;
  void grow();

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  // The start of every chunk of every block; a block holds one chunk, or as many as a long text
  // needs, so a position's chunk number picks its piece of the arena.
  std::vector<std::byte*> chunks_;
  std::byte* next_ = nullptr;
  std::size_t nextPosition_ = 0;
  std::size_t room_ = 0;
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};
