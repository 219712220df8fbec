// What AddressSanitizer needs to hear of each switch between the main stack and the producer's.
// Both calls do nothing in other builds.
#pragma once

#include <cstddef>

#include "arbolade/base/address_sanitizer.h"

#if ARBOLADE_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace task {

struct StackBounds {
  const void* bottom = nullptr;
  std::size_t size = 0;
};

// Before a switch to the stack `to`. Returns what arrivedOnStack needs once this side runs again;
// `forGood` when this side will never run again, so that its fake frames are released.
[[gnu::always_inline]] inline void* leavingStack([[maybe_unused]] const StackBounds& to,
                                                 [[maybe_unused]] bool forGood = false) {
  void* fakeStack = nullptr;
#if ARBOLADE_ASAN
  __sanitizer_start_switch_fiber(forGood ? nullptr : &fakeStack, to.bottom, to.size);
#endif
  return fakeStack;
}

// After a switch, on the stack this side left; `from` learns the bounds of the stack it came from.
[[gnu::always_inline]] inline void arrivedOnStack([[maybe_unused]] void* fakeStack,
                                                  [[maybe_unused]] StackBounds* from = nullptr) {
#if ARBOLADE_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, from != nullptr ? &from->bottom : nullptr,
                                  from != nullptr ? &from->size : nullptr);
#endif
}

}  // namespace task
