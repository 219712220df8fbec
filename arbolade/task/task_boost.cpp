// The producer task with Boost.Context's fiber: for any target, and for builds where the inline
// switch cannot run. Each switch is a call of the library's jump_fcontext, which also saves the
// leaving side's MXCSR and x87 control word and restores the other side's.
#include <boost/context/fiber.hpp>
#include <boost/context/preallocated.hpp>
#include <boost/context/stack_context.hpp>
#include <new>
#include <utility>

#include "arbolade/task/task.h"
#include "arbolade/task/task_backend.h"

namespace task {

namespace detail {

// Whichever side is suspended: the producer while the main task runs, and the reverse; and what
// the producer's switch hands to the main task's.
struct Peer {
  boost::context::fiber side;
  Handover handover;
};

}  // namespace detail

namespace {

// The stack belongs to the Task; the fiber only borrows it.
struct BorrowedStack {
  void deallocate(boost::context::stack_context& /*stack*/) noexcept {}
};

}  // namespace

void* detail::prepare(Task& task, std::size_t stackBytes, std::size_t bodyBytes,
                      void (*run)(void* body)) {
  const StackTop top = mapStackAndPlaceBody(task, stackBytes, bodyBytes, sizeof(Peer), run);
  // The fiber keeps its own record below ours.
  boost::context::stack_context stack;
  stack.size =
      static_cast<std::size_t>(static_cast<char*>(top.peer) - static_cast<char*>(task.stack.bottom));
  stack.sp = top.peer;
  task.peer = ::new (top.peer) Peer{
      boost::context::fiber(std::allocator_arg,
                            boost::context::preallocated(stack.sp, stack.size, stack),
                            BorrowedStack{},
                            [&task](boost::context::fiber&& mainTask) {
                              arrivedOnStack(nullptr, &task.mainStack);
                              task.peer->side = std::move(mainTask);
                              runBody(task);
                              leavingStack(task.mainStack, /*forGood=*/true);
                              return std::move(task.peer->side);
                            }),
      {}};
  return top.body;
}

Handover detail::switchToProducer(Task& task) {
  Peer& peer = *task.peer;
  // Once the body has ended, the fiber is empty: nothing to resume, nothing handed over.
  if (!peer.side) return {};
  peer.side = std::move(peer.side).resume();
  return std::exchange(peer.handover, {});
}

bool detail::switchToMain(Task& task, Handover handover) {
  Peer& peer = *task.peer;
  peer.handover = handover;
  peer.side = std::move(peer.side).resume();
  return task.unwinding;
}

// A fiber that never ran is unwound by its destructor, on its stack, which is still there.
void detail::destroyPeer(Task& task) noexcept { task.peer->~Peer(); }

}  // namespace task
