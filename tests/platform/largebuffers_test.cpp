// The programs' operator new: large blocks on huge pages, failures as
// std::bad_alloc. This test program links it, as the programs do.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/largebuffers.h"
#include "platform/memory.h"
#include "pagemappings.h"

namespace quorvan::platform {
namespace {

using testing_support::AskedForHugePages;
using testing_support::MappingFlags;

// A block of a megabyte or more starts on a huge page, and its whole 2 MB
// blocks lie in memory asked for as huge pages, in the first round and in the
// second, when the C library would by itself carve such blocks from its heap
// since the first round's went back. So does a last part of half a huge page
// or more, but not a smaller one: a huge page there would be resident whole.
// The editors' buffers and the growing texts of the engine are such blocks. A smaller block is left to the C
// library, before and after: its memory holds other blocks too, and advice
// left there would give each of them a whole huge page.
TEST(LargeBuffers, ALargeBlockLiesOnHugePages) {
#if !defined(QUORVAN_LARGE_BLOCKS_ON_HUGE_PAGES)
  GTEST_SKIP() << "no huge pages for large blocks in this build";
#endif
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
  const auto expectSmallBlockLeftAlone = [] {
    const std::size_t size = kLargeBlock / 2;
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i) {
      blocks.push_back(new char[size]);
      std::memset(blocks.back(), 1, size);
      EXPECT_FALSE(AskedForHugePages(blocks.back() + size / 2)) << MappingFlags(blocks.back() + size / 2);
    }
    for (char* block : blocks) delete[] block;
  };
  expectSmallBlockLeftAlone();
  const std::vector<std::size_t> sizes = {kLargeBlock,           kLargeBlock + kLargeBlock / 2,
                                          kHugePage,             kHugePage + 1,
                                          kHugePage + kHugePage / 2 - 1, 5 * kHugePage - 3,
                                          std::size_t(64) << 20};
  for (int round = 1; round <= 2; ++round) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << size << " bytes");
      char* block = new char[size];
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
      std::memset(block, 2, size);
      const std::size_t whole = size / kHugePage * kHugePage;
      if (whole > 0) {
        EXPECT_TRUE(AskedForHugePages(block)) << MappingFlags(block);
        EXPECT_TRUE(AskedForHugePages(block + whole - 1)) << MappingFlags(block + whole - 1);
      }
      if (whole < size) {
        EXPECT_EQ(AskedForHugePages(block + size - 1), size - whole >= kHugePage / 2)
            << MappingFlags(block + size - 1);
      }
      delete[] block;
    }
  }
  expectSmallBlockLeftAlone();
}

// Sizes no allocator can give: one that cannot be rounded up to whole huge
// pages, and one larger than any machine's memory.
TEST(LargeBuffers, AFailedAllocationThrowsBadAllocAfterTheNewHandler) {
#if !defined(QUORVAN_OWN_OPERATOR_NEW)
  GTEST_SKIP() << "the sanitizer's allocator is in charge, and stops the program instead";
#endif
  static int handlerCalls = 0;
  for (const std::size_t size : {SIZE_MAX - 5, SIZE_MAX / 4}) {
    SCOPED_TRACE(size);
    handlerCalls = 0;
    // The handler is called once: it takes itself away, so the next failure throws.
    std::set_new_handler([] {
      ++handlerCalls;
      std::set_new_handler(nullptr);
    });
    void* block = nullptr;
    EXPECT_THROW(block = ::operator new(size), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(::operator new(size, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](size, std::nothrow), nullptr);
    ::operator delete(block);
  }
  std::set_new_handler(nullptr);
}

}  // namespace
}  // namespace quorvan::platform
