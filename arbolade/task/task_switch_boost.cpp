#include "arbolade/task/task_switch_boost.h"

#include <boost/context/preallocated.hpp>
#include <boost/context/stack_context.hpp>

namespace task_switch {
namespace {

// The stack belongs to the Task; the fiber only borrows it.
struct BorrowedStack {
  void deallocate(boost::context::stack_context& /*stack*/) noexcept {}
};

}  // namespace

Task::~Task() {
  // AddressSanitizer hears of the switch to the producer's stack here and of the one back in
  // rethrowIfUnwinding. A producer that never ran is unwound before it could reach that, and so
  // goes unannounced both ways.
  if (!peer || mainStack.bottom == nullptr) return;
  void* const fakeStack = leavingStack({stack.bottom, stack.size});
  peer = boost::context::fiber();
  arrivedOnStack(fakeStack);
}

void resumeMain(Task& task) {
  void* const fakeStack = leavingStack(task.mainStack);
  task.peer = std::move(task.peer).resume();
  arrivedOnStack(fakeStack);
}

void start(Task& task, std::size_t stackBytes, void (*entry)(void*), void* argument) {
  task.stack = TaskStack(stackBytes);
  task.entry = entry;
  task.argument = argument;
  boost::context::stack_context stack;
  stack.size = task.stack.size;
  stack.sp = static_cast<char*>(task.stack.bottom) + task.stack.size;
  task.peer = boost::context::fiber(std::allocator_arg,
                                    boost::context::preallocated(stack.sp, stack.size, stack),
                                    BorrowedStack{}, [&task](boost::context::fiber&& mainTask) {
                                      arrivedOnStack(nullptr, &task.mainStack);
                                      task.peer = std::move(mainTask);
                                      task.entry(task.argument);
                                      leavingStack(task.mainStack, /*forGood=*/true);
                                      return std::move(task.peer);
                                    });
}

}  // namespace task_switch
