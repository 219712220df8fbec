// The producer task with the inline switch (inline_switch.h).
#include <cstdint>

#include "arbolade/task/task.h"
#include "arbolade/task/task_backend.h"

// The first resume of the producer lands here, on the fresh stack. Pops the task's state and the
// function to call with it, clears rbp, so that a walk of frame pointers ends at the producer's
// base, and calls the function, which never returns. The undefined return address ends a debugger's
// or unwinder's walk here.
asm(R"(
  .text
  .p2align 4
  .globl arboladeTaskTrampoline
  .hidden arboladeTaskTrampoline
  .type arboladeTaskTrampoline, @function
arboladeTaskTrampoline:
  .cfi_startproc
  .cfi_undefined rip
  )" ARBOLADE_SWITCH_LANDING R"(
  popq %rdi
  popq %rax
  xorl %ebp, %ebp
  andq $-16, %rsp
  callq *%rax
  ud2
  .cfi_endproc
  .size arboladeTaskTrampoline, .-arboladeTaskTrampoline
)");

extern "C" void arboladeTaskTrampoline();

namespace task {
inline namespace ARBOLADE_TASK_ABI {
namespace {

// Once the body has ended, each resume lands here and hands nothing over: so the main task's
// resume needs no test of its own.
[[noreturn]] void enterTask(detail::TaskState* task) noexcept {
  arrivedOnStack(nullptr, &task->mainStack);
  detail::runBody(*task);
  for (;;) {
    leavingStack(task->mainStack, /*forGood=*/true);
    static_cast<void>(switchToMain(&task->sides, nullptr, 0));
    arrivedOnStack(nullptr);
  }
}

}  // namespace

void* detail::prepare(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                      void (*run)(void* body)) {
  TaskState& state = task.state_;
  const detail::StackTop top = detail::mapStackAndPlaceBody(state, stackBytes, bodyBytes, run);
  // Where the frames start, what the trampoline pops: the task's state and the function to call
  // with it, then two zeros, so that the frame is 16-byte aligned, as a call expects.
  auto* const frame = static_cast<std::uintptr_t*>(top.frames) - 4;
  frame[0] = reinterpret_cast<std::uintptr_t>(&state);
  frame[1] = reinterpret_cast<std::uintptr_t>(&enterTask);
  frame[2] = 0;
  frame[3] = 0;
  state.sides.producer = {frame, nullptr, reinterpret_cast<void*>(&arboladeTaskTrampoline)};
  return top.body;
}

}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
