#pragma once

// Whether a program replaces operator new and delete (largebuffers.cpp):
// not in sanitizer builds, whose own allocator does the checking.

#if defined(__has_feature)  // clang's way of saying so
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUORVAN_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVAN_SANITIZER_ALLOCATOR 1
#endif

#if !defined(QUORVAN_SANITIZER_ALLOCATOR)
#define QUORVAN_OWN_OPERATOR_NEW 1
#endif

// Where a large block starts on a huge page and is asked to be mapped with
// them: Linux, whose kernel takes the advice (and whose C library frees an
// aligned block with free).
#if defined(QUORVAN_OWN_OPERATOR_NEW) && defined(__linux__)
#define QUORVAN_LARGE_BLOCKS_ON_HUGE_PAGES 1
#endif

#include <cstddef>

namespace quorvan::platform {

// The smallest block that operator new places on huge pages, there.
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;

}  // namespace quorvan::platform
