// ARBOLADE_ASAN is 1 in a build with AddressSanitizer, which needs to hear of every stack switch
// and should see every allocation as its own.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ARBOLADE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOLADE_ASAN 1
#endif
#endif
#ifndef ARBOLADE_ASAN
#define ARBOLADE_ASAN 0
#endif

#if ARBOLADE_ASAN
#include <sanitizer/common_interface_defs.h>
#endif
