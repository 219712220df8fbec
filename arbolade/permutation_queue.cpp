#include "permutation_queue.h"

#include <boost/context/protected_fixedsize_stack.hpp>

void startProducer(PermutationQueue& c, std::size_t stackBytes,
                   std::function<void(PermutationQueue&)> body) {
  c.peer = boost::context::fiber(
      std::allocator_arg, boost::context::protected_fixedsize_stack(stackBytes),
      [&c, body = std::move(body)](boost::context::fiber&& mainTask) {
        c.peer = std::move(mainTask);
        body(c);
        // A producer that returns without closing has still sent its last list.
        c.closed = true;
        return std::move(c.peer);
      });
}
