// What task.cpp and each switch's own file (task_inline.cpp, task_boost.cpp) share, and the task
// layer's users need not see.
#pragma once

#include <cstddef>

#include "arbolade/task/task.h"

namespace task {
inline namespace ARBOLADE_TASK_ABI {
namespace detail {

// The top of a producer's stack, which its frames never reach.
struct StackTop {
  void* body;    // where the body is copied
  void* frames;  // where the frames start, 16-byte aligned
};

// What each prepare does first: maps the stack with room at its top for the body and the unwind
// requests, each rounded up to 16 bytes, and records the body and `run`.
StackTop mapStackAndPlaceBody(TaskState& task, std::size_t stackBytes, std::size_t bodyBytes,
                              void (*run)(void* body));

// Runs the body at the bottom of the producer's stack. Everything that leaves it is caught here,
// since no frame of the main task lies beneath to catch it.
void runBody(TaskState& task) noexcept;

}  // namespace detail
}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
