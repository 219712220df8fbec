// What task.cpp and each switch's own file (task_inline.cpp, task_boost.cpp) share, and the task
// layer's users need not see.
#pragma once

#include <cstddef>

#include "arbolade/task/task.h"

namespace task::detail {

// The top of a producer's stack, which its frames never reach.
struct StackTop {
  void* body;    // where the body is copied
  void* frames;  // where the frames start, 16-byte aligned
};

// What each prepare does first: maps the stack with room at its top for the body and the unwind
// requests, each rounded up to 16 bytes, and records the body and `run`.
StackTop mapStackAndPlaceBody(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                              void (*run)(void* body));

// Runs the body at the bottom of the producer's stack. Everything that leaves it is caught here,
// since no frame of the main task lies beneath to catch it.
void runBody(Task& task) noexcept;

}  // namespace task::detail
