// What both switches share: the producer's stack with its body on top, the bottom of that stack,
// and the unwinding of a producer whose task is destroyed while it waits in a switch.
#include <cstddef>
#include <cstdlib>
#include <exception>

#include "arbolade/task/task.h"

#if ARBOLADE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace task {
namespace detail {
namespace {

// The exception class of the forced unwind: no C++ handler of a type matches it.
constexpr _Unwind_Exception_Class kUnwindClass = 0x61726275'6e77696e;  // "arbunwin"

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
  request.exception.exception_class = kUnwindClass;
  request.exception.exception_cleanup = unwindingCaught;
  request.task->unwindRequests.newest = &request;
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
// unwinding anew, the newer request does.
void unwindingCaught(_Unwind_Reason_Code /*reason*/, _Unwind_Exception* exception) {
  auto& request = *reinterpret_cast<UnwindRequest*>(exception);
  Task& task = *request.task;
  if (task.unwinding && task.unwindRequests.newest == &request && std::uncaught_exceptions() == 0) {
    raise(request);
  }
}

}  // namespace

void unwindProducer(Task& task) {
  UnwindRequests& requests = task.unwindRequests;
  UnwindRequest& request =
      requests.newest == &requests.slots[0] ? requests.slots[1] : requests.slots[0];
  request.task = &task;
  raise(request);
}

void* mapStackAndPlaceBody(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                           void (*run)(void* body)) {
  const std::size_t bodyRoom = (bodyBytes + 15) / 16 * 16;
  task.stack = TaskStack(stackBytes + bodyRoom);
  void* const body = static_cast<char*>(task.stack.bottom) + task.stack.size - bodyRoom;
  task.run = run;
  task.body = body;
  return body;
}

void runBody(Task& task) noexcept {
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

}  // namespace detail

Handover unwind(Task& task) {
  if (!task.started || task.finished) return {};
  task.unwinding = true;
  return detail::resume(task, true);
}

Task::~Task() {
  // Once is enough, unless the producer's code swallowed another exception that carried the
  // unwinding and switched again; its switch then raises the unwinding anew.
  while (started && !finished) task::unwind(*this);
}

}  // namespace task
