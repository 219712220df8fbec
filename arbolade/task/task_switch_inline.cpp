#include "arbolade/task/task_switch_inline.h"

#include <cstdint>

// The first resume of the producer lands here, on the fresh stack, whose top holds the Task and
// the function to call with it. Aligns the stack as a call expects and calls that function, which
// never returns. The undefined return address ends a debugger's or unwinder's walk here.
asm(R"(
  .text
  .p2align 4
  .globl arboladeTaskTrampoline
  .hidden arboladeTaskTrampoline
  .type arboladeTaskTrampoline, @function
arboladeTaskTrampoline:
  .cfi_startproc
  .cfi_undefined rip
  popq %rdi
  popq %rax
  andq $-16, %rsp
  callq *%rax
  ud2
  .cfi_endproc
  .size arboladeTaskTrampoline, .-arboladeTaskTrampoline
)");

extern "C" void arboladeTaskTrampoline();

namespace task_switch {
namespace {

[[noreturn]] void enterTask(Task* task) noexcept {
  arrivedOnStack(nullptr, &task->mainStack);
  task->started = true;
  try {
    task->entry(task->argument);
  } catch (const Unwind&) {
    // The Task is being destroyed; its destructor waits for this last switch.
  }
  task->finished = true;
  leavingStack(task->mainStack, /*forGood=*/true);
  switchStacks(&task->suspended);
  __builtin_unreachable();
}

}  // namespace

// Never inlined or cloned, so that the producer has one switch site, whose jump always goes to the
// main task's one resume label and whose return goes back to the send that called it.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void resumeMain(Task& task) {
  void* const fakeStack = leavingStack(task.mainStack);
  switchStacks(&task.suspended);
  arrivedOnStack(fakeStack);
  if (task.unwinding) throw Unwind{};
}

Task::~Task() {
  if (!started || finished) return;
  unwinding = true;
  resumeProducer(*this);
}

void start(Task& task, std::size_t stackBytes, void (*entry)(void*), void* argument) {
  task.stack = TaskStack(stackBytes);
  task.entry = entry;
  task.argument = argument;
  // What the first switch pops: the trampoline's address, then the trampoline's two values. The
  // stack's top is page-aligned, and so aligned for a call.
  void* const top = static_cast<char*>(task.stack.bottom) + task.stack.size;
  auto* const frame = static_cast<std::uintptr_t*>(top) - 4;
  frame[0] = reinterpret_cast<std::uintptr_t>(&arboladeTaskTrampoline);
  frame[1] = reinterpret_cast<std::uintptr_t>(&task);
  frame[2] = reinterpret_cast<std::uintptr_t>(&enterTask);
  frame[3] = 0;
  task.suspended = frame;
}

}  // namespace task_switch
