#include "permutation_queue.h"

#include <boost/context/preallocated.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

void startProducer(PermutationQueue& c, std::size_t stackBytes,
                   std::function<void(PermutationQueue&)> body) {
  // A guard page below the stack turns an overflow into a fault rather than corruption.
  boost::context::protected_fixedsize_stack allocator(stackBytes);
  const boost::context::stack_context stack = allocator.allocate();
  c.producerStack = {static_cast<const char*>(stack.sp) - stack.size, stack.size};
  c.peer = boost::context::fiber(
      std::allocator_arg, boost::context::preallocated(stack.sp, stack.size, stack), allocator,
      [&c, body = std::move(body)](boost::context::fiber&& mainTask) {
#if ARBOLADE_ASAN
        __sanitizer_finish_switch_fiber(nullptr, &c.mainStack.bottom, &c.mainStack.size);
#endif
        c.peer = std::move(mainTask);
        // Nothing may leave the task: an exception would reach Boost's entry function, which
        // ends the process. Boost's own unwinding of a task that is destroyed unfinished must
        // pass, though.
        try {
          body(c);
        } catch (const boost::context::detail::forced_unwind&) {
#if ARBOLADE_ASAN
          // Arrived from the queue's destructor, and about to go back to it.
          __sanitizer_finish_switch_fiber(nullptr, &c.mainStack.bottom, &c.mainStack.size);
          __sanitizer_start_switch_fiber(nullptr, c.mainStack.bottom, c.mainStack.size);
#endif
          throw;
        } catch (...) {
          c.failure = std::current_exception();
        }
        // A producer that returns without closing has still sent its last list; one that failed
        // may have sent only part of them.
        c.closed = true;
#if ARBOLADE_ASAN
        // The last switch: this stack and its fake frames are done with.
        __sanitizer_start_switch_fiber(nullptr, c.mainStack.bottom, c.mainStack.size);
#endif
        return std::move(c.peer);
      });
}

PermutationQueue::~PermutationQueue() {
#if ARBOLADE_ASAN
  // AddressSanitizer hears of the switch to the producer's stack here, and of the one back in the
  // producer's handler of the unwinding. A producer that never ran is destroyed unannounced, as
  // Boost unwinds it before it reaches that handler.
  if (peer && mainStack.bottom != nullptr) {
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(&fakeStack, producerStack.bottom, producerStack.size);
    peer = boost::context::fiber();  // destroys the producer, which unwinds it
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
  }
#endif
}
