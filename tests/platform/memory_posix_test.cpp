// Giving memory back: whole 2 MB blocks only, so that a huge page under a
// used-up front is never split.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/memory.h"

namespace quorvan::platform {
namespace {

TEST(Memory, ReleasePagesGivesBackWholeBlocksOnly) {
  constexpr std::size_t kBlock = std::size_t(2) << 20;
  constexpr std::size_t kBlocks = 4;
  struct Case {
    std::size_t from, size;
    std::vector<bool> released;  // per block
  };
  const std::vector<Case> cases = {
      {0, kBlocks * kBlock, {true, true, true, true}},
      {kBlock / 2, 3 * kBlock, {false, true, true, false}},  // half blocks at either end stay
      {0, 2 * kBlock - 1, {true, false, false, false}},
      {kBlock + 1, kBlock, {false, false, false, false}},
      {0, kBlock - 1, {false, false, false, false}},
  };
  const std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::aligned_alloc(kBlock, kBlocks * kBlock)), &std::free);
  ASSERT_TRUE(buffer);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " + " << c.size);
    std::fill_n(buffer.get(), kBlocks * kBlock, 'x');
    ReleasePages(buffer.get() + c.from, c.size);
    for (std::size_t block = 0; block < kBlocks; ++block) {
      const char* begin = buffer.get() + block * kBlock;
      const char kept = c.released[block] ? '\0' : 'x';
      EXPECT_TRUE(std::all_of(begin, begin + kBlock, [&](char byte) { return byte == kept; })) << "block " << block;
    }
  }
}

}  // namespace
}  // namespace quorvan::platform
