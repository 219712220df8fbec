// The task switch through Boost.Context's fiber: for any target, and for builds where the inline
// switch cannot run (control-flow protection, AVX-512). Each switch is a call of the library's
// jump_fcontext, which also saves and restores MXCSR and the x87 control word.
#pragma once

#include <boost/context/fiber.hpp>
#include <cstddef>
#include <string_view>
#include <utility>

#include "arbolade/task/address_sanitizer.h"
#include "arbolade/task/task_stack.h"

namespace task_switch {

inline constexpr std::string_view kBackend = "boost";

struct Task {
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A producer still waiting in a send is unwound by the fiber's destructor, on its own stack.
  ~Task();

  // Declared before the fiber, so that a fiber destroyed while suspended unwinds on a stack that
  // is still there.
  TaskStack stack;
  // Whichever side is not running: the producer while the main task runs, and the reverse.
  boost::context::fiber peer;
  StackBounds mainStack;  // learnt on the first switch, for AddressSanitizer
  void (*entry)(void*) = nullptr;
  void* argument = nullptr;
};

// Main task: runs the producer until it resumes the main task.
[[gnu::always_inline]] inline void resumeProducer(Task& task) {
  void* const fakeStack = leavingStack({task.stack.bottom, task.stack.size});
  task.peer = std::move(task.peer).resume();
  arrivedOnStack(fakeStack);
}

// Producer: runs the main task until it resumes the producer.
void resumeMain(Task& task);

void start(Task& task, std::size_t stackBytes, void (*entry)(void*), void* argument);

// In a catch-all on the producer's stack: lets the unwinding of a destroyed Task pass. The fiber
// is unwound by an exception of the library's own, which must reach the library; it arrives from
// the Task's destructor and goes back to it once the unwinding is done.
inline void rethrowIfUnwinding(Task& task) {
  try {
    throw;
  } catch (const boost::context::detail::forced_unwind&) {
    arrivedOnStack(nullptr);
    leavingStack(task.mainStack, /*forGood=*/true);
    throw;
  } catch (...) {
  }
}

}  // namespace task_switch
