// ARBOLADE_ASAN is 1 in a build with AddressSanitizer, else 0. Such a build must hear of every
// switch between stacks (switch_annotations.h) and should see every allocation as its own.
// arbolade's own code asks this header; the tests of both programs ask the same question of
// tests/support/address_sanitizer.h, since neither program's code may lean on test code.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#define ARBOLADE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOLADE_ASAN 1
#endif
#endif
#ifndef ARBOLADE_ASAN
#define ARBOLADE_ASAN 0
#endif
