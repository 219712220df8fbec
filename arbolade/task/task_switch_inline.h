// The task switch as one inline-assembly statement at each switch site (x86-64 Linux).
//
// A switch pushes the registers the compiler cannot be told about (rbp, which may be the frame
// pointer, and rbx, which clang may reserve as a base pointer) and the address of its own resume
// label, swaps the stack pointer with the suspended side's and jumps to that side's resume label.
// Every other general-purpose, vector and x87 register is declared clobbered, so the compiler
// keeps across a switch only what it has spilled, and spills only what is live. Nothing is called
// and nothing returns across stacks, so the processor's return predictions stay in step; that
// holds only while at most one side wraps its switch in a called function, so the producer's
// switch is one function that is never inlined (task_switch_inline.cpp) and the main task's is
// inlined into its loop.
//
// GCC's manual does not promise that control may leave one asm statement and come back through
// another. It holds here because each statement resumes at its own label with the stack it left,
// and because everything that could be live in a register across the statement is either saved by
// it or declared clobbered, so the compiler assumes nothing survives that does not.
//
// MXCSR and the x87 control word are not saved: both tasks run with the values the process started
// with, since nothing in either task changes rounding, exception masks or precision. Code that did
// (fesetround, fesetenv, _MM_SET_ROUNDING_MODE, a library that sets flush-to-zero) would leak its
// setting into the other task, and this switch would then be unsound.
//
// Control-flow protection cannot coexist with it: under shadow stacks the stack switch goes
// unnoticed by the shadow stack, and under indirect-branch tracking the resume labels are no valid
// targets; AVX-512 adds registers that the clobber list does not name. Such builds, and any
// target but x86-64 Linux, use the Boost backend instead.
#pragma once

#include <cstddef>
#include <string_view>

#include "arbolade/task/address_sanitizer.h"
#include "arbolade/task/task_stack.h"

#if !defined(__x86_64__) || !defined(__linux__)
#error "the inline task switch is for x86-64 Linux only: use ARBOLADE_TASK_SWITCH=boost"
#endif
#if defined(__CET__)
#error "the inline task switch cannot run under -fcf-protection: use ARBOLADE_TASK_SWITCH=boost"
#endif
#if defined(__AVX512F__)
#error "the inline task switch does not declare AVX-512 registers: use ARBOLADE_TASK_SWITCH=boost"
#endif

namespace task_switch {

inline constexpr std::string_view kBackend = "inline";

struct Task {
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A producer still waiting in a send is unwound first, on its own stack, so that what its
  // frames hold is destroyed.
  ~Task();

  // The stack pointer of whichever side is suspended. From there up, its stack holds the address
  // it resumes at, then its rbx and rbp; before the first switch, what the trampoline needs.
  void* suspended = nullptr;
  TaskStack stack;
  StackBounds mainStack;  // learnt on the first switch, for AddressSanitizer
  void (*entry)(void*) = nullptr;
  void* argument = nullptr;
  bool started = false;
  bool finished = false;
  // Set by the destructor: the producer's next return from resumeMain throws Unwind.
  bool unwinding = false;
};

// Thrown on the producer's stack to unwind it, and caught at its bottom.
struct Unwind {};

// Suspends the running side, leaving its stack pointer in *suspended, and resumes the side whose
// stack pointer was there. Returns when some switch resumes this one.
[[gnu::always_inline]] inline void switchStacks(void** suspended) {
  asm volatile(
      "leaq -128(%%rsp), %%rsp\n\t"  // the red zone may hold the caller's data
      "pushq %%rbp\n\t"
      "pushq %%rbx\n\t"
      "leaq 1f(%%rip), %%rcx\n\t"
      "pushq %%rcx\n\t"
      "movq %%rsp, %%rcx\n\t"
      "movq (%0), %%rsp\n\t"
      "movq %%rcx, (%0)\n\t"
      "popq %%rcx\n\t"
      "jmpq *%%rcx\n"
      "1:\n\t"
      "popq %%rbx\n\t"
      "popq %%rbp\n\t"
      "leaq 128(%%rsp), %%rsp"
      : "+D"(suspended)
      :
      : "rax", "rcx", "rdx", "rsi", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",  //
        "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",                    //
        "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15",              //
        "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",               //
        "memory", "cc");
}

// Main task: runs the producer until it resumes the main task.
[[gnu::always_inline]] inline void resumeProducer(Task& task) {
  void* const fakeStack = leavingStack({task.stack.bottom, task.stack.size});
  switchStacks(&task.suspended);
  arrivedOnStack(fakeStack);
}

// Producer: runs the main task until it resumes the producer.
void resumeMain(Task& task);

void start(Task& task, std::size_t stackBytes, void (*entry)(void*), void* argument);

// In a catch-all on the producer's stack: lets the unwinding of a destroyed Task pass.
inline void rethrowIfUnwinding(Task& /*task*/) {
  try {
    throw;
  } catch (const Unwind&) {
    throw;
  } catch (...) {
  }
}

}  // namespace task_switch
