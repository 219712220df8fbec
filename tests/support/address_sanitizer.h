// UNDER_ADDRESS_SANITIZER is defined in a build with AddressSanitizer, which reserves terabytes of
// address space and so leaves no room for tests that limit it. The same check as arbolade's
// arbolade/task/address_sanitizer.h, kept here for the tests of both programs, which share no code.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
