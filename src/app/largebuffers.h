#pragma once

// Whether the workbench replaces operator new and delete (largebuffers.cpp):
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
