// What both switches share: the producer's stack with its body on top, the bottom of that stack,
// and the unwinding of a producer whose task is destroyed while it waits in a switch.
#include <unwind.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "arbolade/task/task.h"
#include "arbolade/task/task_backend.h"

#if ARBOLADE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace task {
inline namespace ARBOLADE_TASK_ABI {
namespace detail {

// A forced unwind of a producer's stack, and the task whose stack it is.
struct UnwindRequest {
  _Unwind_Exception exception;
  TaskState* task;
  int uncaughtExceptions;  // the thread's count as the unwinding was raised
};

// Two, since a handler that caught one may switch again before it ends, which raises the other.
struct UnwindRequests {
  UnwindRequest slots[2];
  UnwindRequest* newest = nullptr;
};

namespace {

// The exception class of the forced unwind: no C++ handler of a type matches it. Its 8 bytes are
// copied in, as the ARM EABI unwinder holds a class as 8 characters, the others as an integer.
constexpr char kUnwindClass[8] = {'a', 'r', 'b', 'u', 'n', 'w', 'i', 'n'};
static_assert(sizeof(_Unwind_Exception_Class) == sizeof kUnwindClass);

_Unwind_Reason_Code keepUnwinding(int /*version*/, _Unwind_Action actions,
                                  _Unwind_Exception_Class /*exceptionClass*/,
                                  _Unwind_Exception* /*exception*/, _Unwind_Context* /*context*/,
                                  void* /*argument*/) {
  // runBody catches it before the stack ends.
  if ((actions & _UA_END_OF_STACK) != 0) std::abort();
  return _URC_NO_REASON;
}

void unwindingCaught(_Unwind_Reason_Code reason, _Unwind_Exception* exception);

[[noreturn]] void raise(UnwindRequest& request) {
  request.exception = {};
  std::memcpy(&request.exception.exception_class, kUnwindClass, sizeof kUnwindClass);
  request.exception.exception_cleanup = unwindingCaught;
  request.uncaughtExceptions = std::uncaught_exceptions();
  request.task->unwindRequests->newest = &request;
#if ARBOLADE_ASAN
  // As a throw does: the frames about to be skipped must not stay poisoned.
  __asan_handle_no_return();
#endif
  _Unwind_ForcedUnwind(&request.exception, keepUnwinding, nullptr);
  std::abort();  // it returns only when it cannot unwind at all
}

// Called as a handler that caught the unwinding ends without rethrowing it. When the handler
// ended normally, the unwinding goes on from its end. When it ended by another exception, that
// one carries the unwinding on; when it ended because it switched again and so raised the
// unwinding anew, the newer request does. Both tasks share the thread's count of uncaught
// exceptions, and the main task may be unwinding one of its own: so the handler ended by another
// exception when the count is above the one at the raise, not when it is above 0.
void unwindingCaught(_Unwind_Reason_Code /*reason*/, _Unwind_Exception* exception) {
  auto& request = *reinterpret_cast<UnwindRequest*>(exception);
  TaskState& task = *request.task;
  if (task.unwinding && task.unwindRequests->newest == &request &&
      std::uncaught_exceptions() == request.uncaughtExceptions) {
    raise(request);
  }
}

}  // namespace

void unwindProducer(TaskState& task) {
  UnwindRequests& requests = *task.unwindRequests;
  UnwindRequest& request =
      requests.newest == &requests.slots[0] ? requests.slots[1] : requests.slots[0];
  request.task = &task;
  raise(request);
}

namespace {

std::size_t roundedUp(std::size_t bytes) { return (bytes + 15) / 16 * 16; }

}  // namespace

StackTop mapStackAndPlaceBody(TaskState& task, std::size_t stackBytes, std::size_t bodyBytes,
                              void (*run)(void* body)) {
  const std::size_t bodyRoom = roundedUp(bodyBytes);
  const std::size_t requestsRoom = roundedUp(sizeof(UnwindRequests));
  static_assert(alignof(UnwindRequests) <= 16);
  task.stack = TaskStack(stackBytes + bodyRoom + requestsRoom);
  char* const top = static_cast<char*>(task.stack.bottom) + task.stack.size;
  char* const body = top - bodyRoom;
  task.unwindRequests = ::new (body - requestsRoom) UnwindRequests;
  task.run = run;
  task.body = body;
  return {body, body - requestsRoom};
}

void runBody(TaskState& task) noexcept {
  task.started = true;
  try {
    task.run(task.body);
  } catch (...) {
    // The forced unwind arrives here too, as an exception of no C++ type, and has done its work.
    if (!task.unwinding) task.failure = std::current_exception();
    task.unwinding = false;
  }
  task.finished = true;
}

void refuseWhileHeld(const char* what) {
  std::fprintf(stderr,
               "task: %s while a task::Resumer holds the task; while a Resumer lives, resume the "
               "task through it alone\n",
               what);
  std::abort();
}

}  // namespace detail

Handover unwind(Task& task) {
  detail::TaskState& state = task.state_;
  if (state.held) detail::refuseWhileHeld("task::unwind(Task&)");
  if (!waitsInASwitch(task)) return {};
  state.unwinding = true;
  return detail::resume(state, true, state.producerRegisters);
}

Task::~Task() {
  if (state_.held) detail::refuseWhileHeld("the destruction of its task::Task");
  // Once is enough, unless the producer's code swallowed another exception that carried the
  // unwinding and switched again; its switch then raises the unwinding anew.
  while (waitsInASwitch(*this)) task::unwind(*this);
}

}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
