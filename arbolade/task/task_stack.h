// The producer task's stack: mapped memory with a guard page below it, so that an overflow faults
// instead of overwriting whatever lies beneath. Pages never touched cost no memory. Under
// valgrind, valgrind is told of it, so that a switch to it is not taken for a stack overflow.
#pragma once

#include <cstddef>

struct TaskStack {
  TaskStack() = default;
  // Maps at least `bytes` of stack; throws std::bad_alloc when the system has no room for it.
  explicit TaskStack(std::size_t bytes);
  TaskStack(const TaskStack&) = delete;
  TaskStack& operator=(const TaskStack&) = delete;
  TaskStack& operator=(TaskStack&& other) noexcept;
  ~TaskStack();

  // The usable stack, from its lowest address; the stack grows down from bottom + size.
  void* bottom = nullptr;
  std::size_t size = 0;

 private:
  void* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  unsigned valgrindId_ = 0;
};
