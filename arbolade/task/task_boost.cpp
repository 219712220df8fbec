// The producer task with Boost.Context's fiber: for any target, and for builds where the inline
// switch cannot run. Each switch is a call of the library's jump_fcontext, which also saves and
// restores MXCSR and the x87 control word: each side's own (task.h).
#include <boost/context/fiber.hpp>
#include <boost/context/preallocated.hpp>
#include <boost/context/stack_context.hpp>

#include "arbolade/task/task.h"
#include "arbolade/task/task_backend.h"

namespace task {
inline namespace ARBOLADE_TASK_ABI {
namespace {

// The stack belongs to the Task; the fiber only borrows it.
struct BorrowedStack {
  void deallocate(boost::context::stack_context& /*stack*/) noexcept {}
};

}  // namespace

void* detail::prepare(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                      void (*run)(void* body)) {
  TaskState& state = task.state_;
  const detail::StackTop top = detail::mapStackAndPlaceBody(state, stackBytes, bodyBytes, run);
  // The fiber keeps its own record where the frames start.
  boost::context::stack_context stack;
  stack.size = static_cast<std::size_t>(static_cast<char*>(top.frames) -
                                        static_cast<char*>(state.stack.bottom));
  stack.sp = top.frames;
  state.peer = boost::context::fiber(std::allocator_arg,
                                     boost::context::preallocated(stack.sp, stack.size, stack),
                                     BorrowedStack{}, [&state](boost::context::fiber&& mainTask) {
                                       arrivedOnStack(nullptr, &state.mainStack);
                                       state.peer = std::move(mainTask);
                                       detail::runBody(state);
                                       leavingStack(state.mainStack, /*forGood=*/true);
                                       return std::move(state.peer);
                                     });
  return top.body;
}

}  // namespace ARBOLADE_TASK_ABI
}  // namespace task
