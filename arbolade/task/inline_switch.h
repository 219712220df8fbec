// The inline task switch (x86-64 Linux): one inline-assembly statement at each switch site.
//
// Each side has a record of where it resumes. A switch writes into its own the stack pointer,
// rbp (which may be the frame pointer), under clang rbx (which clang may reserve as a base
// pointer) and the address of its own resume label; then it loads the other side's and jumps to
// that side's resume label. What one side hands to the other travels in two registers.
//
// The producer's callee-saved registers, r12 to r15 and under GCC rbx, are the main task's to
// keep: the producer's switch leaves them as they are, so its send saves none of them, and the main
// task hands them back unchanged at every switch to the producer. The main task's switch takes them
// as operands bound to those registers, from a ProducerRegisters of its own: a task::Resumer that a
// loop holds keeps them in registers from one switch to the next (or spills what its loop needs),
// and every other resume loads them from the task's record and stores them back. Every other
// register, but those that a switch restores or names as operands, is declared clobbered, so the
// compiler keeps across a switch only what it has spilled, and spills only what is live. Which
// register is kept and which clobbered is said once, in ARBOLADE_SWITCH_REGISTERS. Nothing is
// called and nothing returns across stacks, so the processor's return predictions stay in step;
// that holds only while at most one side wraps its switch in a called function, so the producer's
// switch is inlined into one function that is never inlined itself (the queue's send) and the main
// task's into its loop.
//
// GCC's manual does not promise that control may leave one asm statement and come back through
// another. It holds here because each statement resumes at its own label with the stack it left,
// and because everything that could be live in a register across the statement is saved by it,
// handed back through its operands or declared clobbered, so the compiler assumes nothing survives
// that does not.
//
// MXCSR and the x87 control word are not saved: each side leaves them at every switch as they were
// when the task started (task.h), so there is nothing to restore. A side that kept a change across
// a switch (fesetround, fesetenv, _MM_SET_ROUNDING_MODE, a library that sets flush-to-zero) would
// leak it into the other.
//
// Under indirect-branch tracking every resume label, and the trampoline that a new task's first
// resume jumps to, starts with endbr64. A shadow stack cannot follow the switch, since the calls
// and returns of both stacks would meet on the one shadow stack; so flags that ask for full
// control-flow protection build arbolade with -fcf-protection=branch (cmake/task_switch.cmake), and
// a build that asks for shadow stacks alone uses Boost.Context's switch, as do builds whose
// compiler may use registers that the clobber list does not name (AVX-512, APX, AMX) and every
// target but x86-64 Linux. The checks below only guard that choice.
#pragma once

#include <cstddef>

#if !defined(__x86_64__) || !defined(__linux__)
#error "the inline task switch is for x86-64 Linux only: configure with ARBOLADE_TASK_SWITCH=auto"
#endif
#if defined(__CET__) && (__CET__ & 2)
#error \
    "the inline task switch cannot run under shadow stacks: configure with ARBOLADE_TASK_SWITCH=auto"
#endif
// Register files that the clobber list does not name, whose registers the compiler could keep
// across a switch: AVX-512's (xmm16 to xmm31 and the mask registers), APX's r16 to r31 and AMX's
// tiles.
#ifdef __AVX512F__
#error \
    "the inline task switch does not name AVX-512 registers: configure with ARBOLADE_TASK_SWITCH=auto"
#endif
#ifdef __APX_F__
#error \
    "the inline task switch does not name APX registers: configure with ARBOLADE_TASK_SWITCH=auto"
#endif
#if defined(__AMX_TILE__) || defined(__AMXTILE__)  // clang 14 spells it the second way
#error "the inline task switch does not name AMX tiles: configure with ARBOLADE_TASK_SWITCH=auto"
#endif

#if defined(__CET__) && (__CET__ & 1)
#define ARBOLADE_SWITCH_LANDING "endbr64\n\t"
#else
#define ARBOLADE_SWITCH_LANDING ""
#endif

// Every general register that the switch neither restores (rsp, rbp, under clang rbx) nor passes
// (rsi, rdx, rdi), each named once: KEPT for a callee-saved register of the producer's, which the
// main task keeps for it, CLOBBERED for one that the other side may change. Each use below picks
// what it needs: the clobber list, the main task's operands, ProducerRegisters, the loads into the
// registers and the write-back. rcx carries the resume address. Under clang rbx is each side's own,
// kept in its record, since clang may reserve it as a base pointer, to which no operand can be
// bound; GCC lets the main task keep the producer's.
#ifdef __clang__
#define ARBOLADE_TASK_ABI inline_switch_clang
#define ARBOLADE_SWITCH_RBX(KEPT)
#define ARBOLADE_SWITCH_SAVE_RBX "movq %%rbx, 24+%c[from](%[sides])\n\t"
#define ARBOLADE_SWITCH_LOAD_RBX "movq 24+%c[to](%[sides]), %%rbx\n\t"
#else
#define ARBOLADE_TASK_ABI inline_switch_gcc
#define ARBOLADE_SWITCH_RBX(KEPT) KEPT(rbx)
#define ARBOLADE_SWITCH_SAVE_RBX
#define ARBOLADE_SWITCH_LOAD_RBX
#endif
// clang-format off
#define ARBOLADE_SWITCH_REGISTERS(KEPT, CLOBBERED) \
  CLOBBERED(rcx) CLOBBERED(rax) CLOBBERED(r8) CLOBBERED(r9) CLOBBERED(r10) CLOBBERED(r11) \
  KEPT(r12) KEPT(r13) KEPT(r14) KEPT(r15) ARBOLADE_SWITCH_RBX(KEPT)
// clang-format on
#define ARBOLADE_SWITCH_NOTHING(reg)
#define ARBOLADE_SWITCH_CLOBBER(reg) #reg,
#define ARBOLADE_SWITCH_OPERAND(reg) , "+r"(reg)
#define ARBOLADE_SWITCH_FIELD(reg) Word reg = nullptr;
#define ARBOLADE_SWITCH_LOAD(reg) register Word reg asm(#reg) = kept.reg;
#define ARBOLADE_SWITCH_WRITE_BACK(reg) kept.reg = reg;

// Saves the running side into the record at offset `from` of `sides`, and resumes the side in the
// record at offset `to`, in registers that only the switch touches. rsi and rdx pass from the
// one side to the other unchanged: from the producer, the hand-over; from the main task, whether
// the producer is to unwind, which it tests without a load. So does rdi, which holds `sides` on
// both sides: the producer's send has it as its first argument, and the main task's switch sets
// it first. They are the registers of a call's first three arguments, so that the producer's
// send, whose arguments they are, switches without a move.
#define ARBOLADE_SWITCH                                                                     \
  "leaq 1f(%%rip), %%rcx\n\t"                                                               \
  "movq %%rsp, %c[from](%[sides])\n\t"                                                      \
  "movq %%rbp, 8+%c[from](%[sides])\n\t"                                                    \
  "movq %%rcx, 16+%c[from](%[sides])\n\t" ARBOLADE_SWITCH_SAVE_RBX ARBOLADE_SWITCH_LOAD_RBX \
  "movq %c[to](%[sides]), %%rsp\n\t"                                                        \
  "movq 8+%c[to](%[sides]), %%rbp\n\t"                                                      \
  "jmpq *16+%c[to](%[sides])\n" /* the resume jump */                                       \
  "1:\n\t" ARBOLADE_SWITCH_LANDING

// Every register that the other side may have changed by the time this one resumes, but those
// that a switch restores, those it names as operands and the producer's callee-saved registers,
// which the main task names as operands at its own switch. MMX's registers alias the x87 stack's,
// but the compilers count them apart.
#define ARBOLADE_SWITCH_CLOBBERS                                                                   \
  ARBOLADE_SWITCH_REGISTERS(ARBOLADE_SWITCH_NOTHING, ARBOLADE_SWITCH_CLOBBER)                      \
  "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",         \
      "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "st", "st(1)", "st(2)", "st(3)", "st(4)",       \
      "st(5)", "st(6)", "st(7)", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7", "memory", \
      "cc"

namespace task {
// The names of the switch that task.h builds on, which GCC and clang write differently (task.h).
inline namespace ARBOLADE_TASK_ABI {

// Where a suspended side resumes: its stack pointer, its rbp, the address of its resume label,
// and under clang its rbx. Written by the side's own switch as it leaves.
struct SuspendedSide {
  void* stackPointer = nullptr;
  void* framePointer = nullptr;
  void* resumeAt = nullptr;
  void* rbx = nullptr;
};

// What one register holds, to the switch.
using Word = void*;

// The producer's callee-saved registers as it last left them, which the main task keeps for it.
struct ProducerRegisters {
  ARBOLADE_SWITCH_REGISTERS(ARBOLADE_SWITCH_FIELD, ARBOLADE_SWITCH_NOTHING)
};

struct SuspendedSides {
  SuspendedSide main;
  SuspendedSide producer;
};

inline constexpr std::size_t kMainSide = offsetof(SuspendedSides, main);
inline constexpr std::size_t kProducerSide = offsetof(SuspendedSides, producer);

// The offsets that ARBOLADE_SWITCH writes out; the producer's record after the main task's, as the
// check of the binary's resume jumps reads them (task/checks/switch_sites_check.cmake).
static_assert(offsetof(SuspendedSide, stackPointer) == 0 &&
              offsetof(SuspendedSide, framePointer) == 8 &&
              offsetof(SuspendedSide, resumeAt) == 16 && offsetof(SuspendedSide, rbx) == 24);
static_assert(kMainSide == 0 && kProducerSide == 32);

// Main task: suspends into sides->main and resumes the producer, handing it `unwind` and the
// registers in `kept`, which then holds them as the producer leaves them again. Returns, when the
// producer switches back, the two words it handed over in `pointer` and `size`.
[[gnu::always_inline]] inline void switchToProducer(SuspendedSides* sides, bool unwind,
                                                    ProducerRegisters& kept, void*& pointer,
                                                    std::size_t& size) {
  pointer = unwind ? sides : nullptr;
  // Bound to their registers for the asm statement alone, which is all that GCC and clang promise.
  ARBOLADE_SWITCH_REGISTERS(ARBOLADE_SWITCH_LOAD, ARBOLADE_SWITCH_NOTHING)
  // rdi is taken from the records' place by a lea in the statement, not handed in: records in the
  // loop's own frame are then an offset from rsp, where a pointer in rdi, which every call of the
  // loop's rare paths clobbers, would be reloaded from the stack after each switch, one load more
  // on the path from one switch to the next.
  void* sidesInRdi = nullptr;
  asm volatile("leaq %[records], %[sides]\n\t" ARBOLADE_SWITCH
               : "+S"(pointer), "=d"(size),
                 [sides] "=&D"(sidesInRdi)ARBOLADE_SWITCH_REGISTERS(ARBOLADE_SWITCH_OPERAND,
                                                                    ARBOLADE_SWITCH_NOTHING)
               : [records] "m"(*sides), [from] "i"(kMainSide), [to] "i"(kProducerSide)
               : ARBOLADE_SWITCH_CLOBBERS);
  ARBOLADE_SWITCH_REGISTERS(ARBOLADE_SWITCH_WRITE_BACK, ARBOLADE_SWITCH_NOTHING)
}

// Producer: suspends into sides->producer and resumes the main task, handing it `pointer` and
// `size`. Returns, when the main task switches back, whether it asks the producer to unwind.
[[gnu::always_inline]] inline bool switchToMain(SuspendedSides* sides, void* pointer,
                                                std::size_t size) {
  asm volatile(ARBOLADE_SWITCH
               : "+S"(pointer), "+d"(size)
               : [sides] "D"(sides), [from] "i"(kProducerSide), [to] "i"(kMainSide)
               : ARBOLADE_SWITCH_CLOBBERS);
  return pointer != nullptr;
}

}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
