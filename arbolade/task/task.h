// The producer task: a function that runs beside the main task on the same thread, on a stack of
// its own, each side running until it resumes the other. The switch between the stacks is one of
// two, chosen when the build is configured (ARBOLADE_INLINE_SWITCH): the inline one
// (inline_switch.h) for x86-64 Linux, or Boost.Context's fiber for other targets, builds whose
// compiler may use registers that the inline switch does not name (AVX-512, APX, AMX) and builds
// that insist on shadow stacks.
//
// While a Resumer holds a task, the task is resumed through it alone: it keeps registers of the
// producer's that the task's record then lacks. Any other resume, unwind or destruction of the task
// meanwhile, and a second Resumer, ends the process with a message naming that rule, in every
// build; the Resumer's own resume tests nothing.
//
// Whatever leaves the task's body, an exception included, ends the task; the exception is kept for
// the main task. A Task destroyed while its producer waits in a switch unwinds the producer's
// stack first, on that stack, so that what its frames hold is destroyed. The producer's switch
// then raises a forced unwind, of the kind that thread cancellation uses: handlers of a type do
// not see it, and a catch (...) that ends without rethrowing has it raised again where it ends,
// also while the main task is itself unwinding an exception. A catch (...) that throws another
// exception hands the unwinding to that one; should the producer swallow that too, its next switch
// raises the unwinding anew. So producer code needs to know nothing of it.
//
// What the two tasks share, being on one thread:
// - The thread's exception state: its stack of caught exceptions, which std::current_exception
//   and `throw;` read, and its count of uncaught exceptions, which std::uncaught_exceptions
//   returns and which counts both tasks' exceptions in flight. Each side keeps its own caught
//   exceptions while the other ends every handler that it enters before it switches back, as the
//   layer itself does: so a handler of the main task may resume the producer and still find its
//   exception. A handler that switches leaves its exception to the other side as the current one.
//   The C++ runtime ends the process, as it does for a cancelled thread, when the unwinding meets
//   a catch (...) while a handler of another exception is running; the layer's own catch (...) at
//   the bottom of the producer's stack counts too, so a Task whose producer waits in a switch is
//   not to be destroyed inside a handler of the main task.
// - The floating-point environment, which neither switch is meant to carry: the inline switch
//   leaves it as it is, Boost.Context's gives each side back its own MXCSR and x87 control word.
//   So each side leaves the rounding mode, the exception masks and the x87 precision, at every
//   switch, as they were when the task started; a side may change them between two of its
//   switches, and then sees its own change alone. Which side sees the exception flags that the
//   other raised is not said.
#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>

#include "arbolade/task/switch_annotations.h"
#include "arbolade/task/task_stack.h"

// The layer's names are in an inline namespace named after the switch they are built for
// (ARBOLADE_TASK_ABI): GCC's and clang's inline switches hand rbx over in different ways, so an
// object built for one fails to link with the layer built for the other, rather than switch
// wrongly.
#if ARBOLADE_INLINE_SWITCH
#include "arbolade/task/inline_switch.h"
#else
#define ARBOLADE_TASK_ABI boost_switch
// Boost.Context's switch is inlined too: a call of ours around the library's made n = 11 a third
// slower.
#include <boost/context/fiber.hpp>
#include <utility>
#endif

namespace task {
inline namespace ARBOLADE_TASK_ABI {

#if !ARBOLADE_INLINE_SWITCH
// Boost.Context's switch saves on the producer's stack every register that the producer keeps.
struct ProducerRegisters {};
#endif

// What the producer's switch hands to the main task: a pointer and a size, whose meaning is the
// producer's and the main task's affair.
struct Handover {
  void* pointer = nullptr;
  std::size_t size = 0;
};

class Task;

namespace detail {

// The forced unwinds of a producer's stack (task.cpp), kept at the top of that stack.
struct UnwindRequests;

// What a Task keeps to itself, in its one private member; the layer's own functions work on it.
struct TaskState {
#if ARBOLADE_INLINE_SWITCH
  // Where each side resumes while it is suspended; before the first switch, the producer's is the
  // trampoline, with what it needs at the top of the stack.
  SuspendedSides sides;
#endif
  // The producer's registers while no Resumer holds them (inline_switch.h).
  ProducerRegisters producerRegisters;
  TaskStack stack;
  StackBounds mainStack;  // learnt on the first switch, for AddressSanitizer
  void (*run)(void* body) = nullptr;
  void* body = nullptr;        // a copy of the body, at the top of the stack
  std::exception_ptr failure;  // what ended the body, if anything did
  bool started = false;
  bool finished = false;   // the body has ended; a resume hands nothing over from here on
  bool unwinding = false;  // set by unwind
  bool held = false;       // a Resumer holds the task
  UnwindRequests* unwindRequests = nullptr;
#if !ARBOLADE_INLINE_SWITCH
  // Whichever side is suspended: the producer while the main task runs, and the reverse. Declared
  // after the stack, so that a fiber that never ran is destroyed while its stack is there.
  boost::context::fiber peer;
  Handover handover;  // from the producer's switch to the main task's
#endif
};

// Maps the task's stack, keeps its top `bodyBytes` for the body, which `run` is to call, and
// returns where they start. One per backend.
void* prepare(Task& task, std::size_t stackBytes, std::size_t bodyBytes, void (*run)(void* body));

// Producer: unwinds its stack; the main task waits for that.
[[noreturn, gnu::cold, gnu::noinline]] void unwindProducer(TaskState& task);

// Main task: ends the process, with a message that names the holder rule, since `what` was asked of
// a task that a Resumer holds.
[[noreturn, gnu::cold, gnu::noinline]] void refuseWhileHeld(const char* what);

}  // namespace detail

// A producer task. Its state is its own: what it offers is the functions below.
class Task {
 public:
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A producer still waiting in a switch is unwound first, on its own stack.
  ~Task();

 private:
  friend void* detail::prepare(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                               void (*run)(void* body));
  friend bool finished(const Task& task);
  friend bool waitsInASwitch(const Task& task);
  friend Handover resume(Task& task);
  friend class Resumer;
  friend void suspend(Task& task, Handover handover);
  friend Handover unwind(Task& task);
  friend void rethrowFailure(const Task& task);

  detail::TaskState state_;
};

// Starts `body()` as the producer task on a stack of at least `stackBytes`; it first runs when the
// main task first resumes the task. The body is copied onto the task's own stack, so that it lives
// exactly as long as the task; it holds references to what it works on, which must outlive the
// task. Throws std::bad_alloc when the stack cannot be had.
template <typename Body>
void start(Task& task, std::size_t stackBytes, const Body& body) {
  static_assert(std::is_trivially_copyable_v<Body> && alignof(Body) <= 16,
                "the body is copied onto the task's stack and never destroyed");
  void* const copy = detail::prepare(task, stackBytes, sizeof(Body),
                                     [](void* self) { (*static_cast<Body*>(self))(); });
  ::new (copy) Body(body);
}

// The body has ended, by returning, by an exception or by the unwinding of a dropped task.
inline bool finished(const Task& task) { return task.state_.finished; }

// The producer has run and waits in a switch: a dropped task is unwound first.
inline bool waitsInASwitch(const Task& task) {
  return task.state_.started && !task.state_.finished;
}

namespace detail {

// Main task: runs the producer until it suspends, telling it whether to unwind and handing it the
// registers in `kept`; returns what it handed over, an empty Handover once the body has ended.
[[gnu::always_inline]] inline Handover resume(TaskState& task, [[maybe_unused]] bool unwind,
                                              [[maybe_unused]] ProducerRegisters& kept) {
  void* const fakeStack = leavingStack({task.stack.bottom, task.stack.size});
#if ARBOLADE_INLINE_SWITCH
  Handover handover;
  switchToProducer(&task.sides, unwind, kept, handover.pointer, handover.size);
#else
  // Once the body has ended, the fiber is empty: nothing to resume, nothing handed over.
  if (!task.peer) [[unlikely]]
    return {};
  task.peer = std::move(task.peer).resume();
  const Handover handover = std::exchange(task.handover, {});
#endif
  arrivedOnStack(fakeStack);
  return handover;
}

}  // namespace detail

// Main task, after `start`, while no Resumer holds the task: runs the producer until it suspends,
// and returns what the producer handed over; an empty Handover once the body has ended, and at
// every resume after that.
[[gnu::always_inline]] inline Handover resume(Task& task) {
  detail::TaskState& state = task.state_;
  if (state.held) [[unlikely]]
    detail::refuseWhileHeld("task::resume(Task&)");
  return detail::resume(state, false, state.producerRegisters);
}

// Main task: resumes `task` as `resume` does, for a loop that resumes it again and again. It
// holds the registers that the producer keeps across its switch in a member of its own, which the
// compiler can keep in the main task's registers from one resume to the next, where `resume`
// loads them from the task and stores them back. While a Resumer lives, the task is resumed through
// it alone (checked when anything else asks; its own resume tests nothing); its destructor leaves
// the registers in the task for the others.
class Resumer {
 public:
  explicit Resumer(Task& task) : task_(task.state_) {
    if (task_.held) [[unlikely]]
      detail::refuseWhileHeld("a second task::Resumer");
    task_.held = true;
    kept_ = task_.producerRegisters;
  }
  Resumer(const Resumer&) = delete;
  Resumer& operator=(const Resumer&) = delete;
  ~Resumer() {
    task_.producerRegisters = kept_;
    task_.held = false;
  }

  [[gnu::always_inline]] Handover resume() { return detail::resume(task_, false, kept_); }

 private:
  detail::TaskState& task_;
  ProducerRegisters kept_;
};

// Producer: hands `handover` to the main task and runs it until it resumes the producer. Always
// inlined, into one function that is never inlined itself, so that the producer switches at one
// place only (inline_switch.h).
[[gnu::always_inline]] inline void suspend(Task& task, Handover handover) {
  detail::TaskState& state = task.state_;
  void* const fakeStack = leavingStack(state.mainStack);
#if ARBOLADE_INLINE_SWITCH
  const bool unwind = switchToMain(&state.sides, handover.pointer, handover.size);
#else
  state.handover = handover;
  state.peer = std::move(state.peer).resume();
  const bool unwind = state.unwinding;
#endif
  arrivedOnStack(fakeStack);
  if (unwind) [[unlikely]]
    detail::unwindProducer(state);
}

// Main task, while no Resumer holds the task: unwinds a producer that waits in a switch, on its own
// stack, running it until it switches again or its body ends, and returns what it handed over
// meanwhile; only a catch (...) of the producer's can switch again, as it ends. Called while the
// task waits in a switch: by the destructor, or before it by an owner that must see what the
// producer hands over meanwhile.
Handover unwind(Task& task);

// Main task, once the body has ended: rethrows what ended it, if anything did.
inline void rethrowFailure(const Task& task) {
  if (task.state_.failure) std::rethrow_exception(task.state_.failure);
}

}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
