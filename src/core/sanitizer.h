// Which sanitizer the build runs under, asked the same way by every file that must know.  GCC
// says so by __SANITIZE_ADDRESS__ and its kin; clang defines none of them and answers
// __has_feature instead, so a test of the GCC macros alone misses every clang build.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MW_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_HWADDRESS__)
#define MW_HWADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define MW_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(MW_ADDRESS_SANITIZER)
#define MW_ADDRESS_SANITIZER 1
#endif
#if __has_feature(hwaddress_sanitizer) && !defined(MW_HWADDRESS_SANITIZER)
#define MW_HWADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(MW_THREAD_SANITIZER)
#define MW_THREAD_SANITIZER 1
#endif
#if __has_feature(memory_sanitizer)
#define MW_MEMORY_SANITIZER 1
#endif
#if __has_feature(leak_sanitizer)
#define MW_LEAK_SANITIZER 1
#endif
#endif

// The C library's allocator is replaced by the sanitizer's, which keeps its own records of each
// block: nothing may read the C library's bookkeeping beside a block.  (GCC's standalone leak
// sanitizer says nothing of itself; it keeps the C library's layout.)
#if defined(MW_ADDRESS_SANITIZER) || defined(MW_HWADDRESS_SANITIZER) || \
    defined(MW_THREAD_SANITIZER) || defined(MW_MEMORY_SANITIZER) || defined(MW_LEAK_SANITIZER)
#define MW_SANITIZER_HEAP 1
#endif
