#include "arbolade/task/task_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

TaskStack::TaskStack(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (bytes > static_cast<std::size_t>(-1) - 2 * page) throw std::bad_alloc();
  const std::size_t usable = (bytes + page - 1) / page * page;
  void* const mapping = ::mmap(nullptr, usable + page, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  if (::mprotect(mapping, page, PROT_NONE) != 0) {
    ::munmap(mapping, usable + page);
    throw std::bad_alloc();
  }
  mapping_ = mapping;
  mappingBytes_ = usable + page;
  bottom = static_cast<char*>(mapping) + page;
  size = usable;
}

TaskStack::~TaskStack() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappingBytes_);
}

TaskStack& TaskStack::operator=(TaskStack&& other) noexcept {
  std::swap(bottom, other.bottom);
  std::swap(size, other.size);
  std::swap(mapping_, other.mapping_);
  std::swap(mappingBytes_, other.mappingBytes_);
  return *this;
}
