// Twin of arbolade/base/address_sanitizer.h (a program's code leans on no test code, and the
// test code that both programs share leans on neither program's code).
// TESTS_ASAN is 1 in a build with AddressSanitizer, else 0. Such a build must be told of
// every switch between stacks, should see every allocation as its own, and leaves no room
// for a limit on the address space, since its shadow memory reserves terabytes of it.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#define TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTS_ASAN 1
#endif
#endif
#ifndef TESTS_ASAN
#define TESTS_ASAN 0
#endif
