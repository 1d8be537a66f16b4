#pragma once
// Whether this build runs under AddressSanitizer, as either compiler says it: g++ defines a macro,
// clang answers a feature query.

#if defined(__SANITIZE_ADDRESS__)
#define RASTOVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RASTOVA_ADDRESS_SANITIZER 1
#endif
#endif

// And whether it runs under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
#define RASTOVA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RASTOVA_THREAD_SANITIZER 1
#endif
#endif
