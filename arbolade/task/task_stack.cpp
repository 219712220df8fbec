/*
 * Maps a stack in whole pages above one inaccessible page; construction completes or throws,
 * assignment swaps ownership, and destruction unmaps whatever the object then holds.
 */
#include "arbolade/task/task_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

// Client requests cost a few instructions and do nothing outside valgrind.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ARBOLADE_VALGRIND 1
#else
#define ARBOLADE_VALGRIND 0
#endif

TaskStack::TaskStack(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Keeps both the rounding up and the added guard page from wrapping around.
  if (bytes > static_cast<std::size_t>(-1) - 2 * page) throw std::bad_alloc();
  // With 4096-byte pages, 10000 becomes 12288, and the mapping 16384.
  const std::size_t usable = (bytes + page - 1) / page * page;
  void* const mapping = ::mmap(nullptr, usable + page, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  // The destructor does not run when a constructor throws, so a failure here must unmap by hand.
  if (::mprotect(mapping, page, PROT_NONE) != 0) {
    ::munmap(mapping, usable + page);
    throw std::bad_alloc();
  }
  mapping_ = mapping;
  mappingBytes_ = usable + page;
  bottom = static_cast<char*>(mapping) + page;
  size = usable;
#if ARBOLADE_VALGRIND
  valgrindId_ = VALGRIND_STACK_REGISTER(bottom, static_cast<char*>(bottom) + size);
#endif
}

TaskStack::~TaskStack() {
  if (mapping_ == nullptr) return;
#if ARBOLADE_VALGRIND
  VALGRIND_STACK_DEREGISTER(valgrindId_);
#endif
  ::munmap(mapping_, mappingBytes_);
}

// The old stack passes to other and is unmapped when other is destroyed; the valgrind id travels
// with its mapping.
TaskStack& TaskStack::operator=(TaskStack&& other) noexcept {
  std::swap(bottom, other.bottom);
  std::swap(size, other.size);
  std::swap(mapping_, other.mapping_);
  std::swap(mappingBytes_, other.mappingBytes_);
  std::swap(valgrindId_, other.valgrindId_);
  return *this;
}
