#include "templates/room.h"
#include "templates/packedarray.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/pagemappings.h"
#include "platform/largebuffers.h"

namespace quorvan {
namespace {

// Texts and lists grown past a megabyte by MakeRoom keep every element across
// each growth, while the old buffer's pages go back as they are copied: a
// page handed back too early would read as zeros.
TEST(MakeRoom, LargeTextKeepsEveryByteAcrossGrowths) {
  std::string text, expected;
  for (std::uint32_t n = 0; text.size() < (std::size_t(20) << 20); ++n) {
    std::string piece = std::to_string(n * 2654435761u);
    piece += '\r';
    MakeRoom(text, piece.size());
    text += piece;
  }
  // The same bytes, grown by the string itself.
  for (std::uint32_t n = 0; expected.size() < text.size(); ++n) {
    expected += std::to_string(n * 2654435761u);
    expected += '\r';
  }
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);  // not printed: 20 MB
}

TEST(MakeRoom, LargeListKeepsEveryEntryAcrossGrowths) {
  std::vector<std::uint64_t> entries;
  constexpr std::uint64_t kCount = 3'000'000;  // 24 MB
  for (std::uint64_t n = 0; n < kCount; ++n) {
    MakeRoom(entries, 1);
    entries.push_back(n * 0x9E3779B97F4A7C15ull);
  }
  std::uint64_t wrong = 0;
  for (std::uint64_t n = 0; n < kCount; ++n) wrong += entries[n] != n * 0x9E3779B97F4A7C15ull;
  EXPECT_EQ(wrong, 0u);
}

// A large text takes whole 2 MB blocks, a string's terminator included: one
// byte past them would touch one more huge page. So does a unit's first room.
TEST(MakeRoom, LargeTextsTakeWholeBlocks) {
  constexpr std::size_t kBlock = std::size_t(2) << 20;
  std::string text;
  StartLarge(text);
  EXPECT_EQ((text.capacity() + 1) % kBlock, 0u) << text.capacity();
  std::vector<std::uint64_t> entries;
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    const std::size_t grown = text.capacity() + 1000;
    MakeRoom(text, grown - text.size());
    text.resize(grown, 'x');
    EXPECT_EQ((text.capacity() + 1) % kBlock, 0u) << text.capacity();
    const std::size_t more = entries.capacity() + (std::size_t(1) << 17);
    MakeRoom(entries, more - entries.size());
    entries.resize(more);
    EXPECT_EQ((entries.capacity() + 1) * sizeof(std::uint64_t) % kBlock, 0u) << entries.capacity();
  }
}

// The trace's arrays grow into new blocks the same way, by one record and
// by many at once.
TEST(PackedArray, KeepsEveryRecordAcrossGrowths) {
  TPackedArray<std::uint64_t> records;
  constexpr std::uint64_t kCount = 3'000'000;  // 24 MB
  std::vector<std::uint64_t> run;
  for (std::uint64_t n = 0; n < kCount;) {
    if (n % 7 == 0) {  // a run of records at once, as a kept value's entries
      run.clear();
      for (std::uint64_t k = 0; k < 1000 && n < kCount; ++k, ++n) run.push_back(n * 0x9E3779B97F4A7C15ull);
      records.Append(run.data(), run.size());
    } else {
      records.push_back(n++ * 0x9E3779B97F4A7C15ull);
    }
  }
  ASSERT_EQ(records.size(), kCount);
  std::uint64_t wrong = 0;
  for (std::uint64_t n = 0; n < kCount; ++n) wrong += records[n] != n * 0x9E3779B97F4A7C15ull;
  EXPECT_EQ(wrong, 0u);
}

// A large array's block is whole huge pages, all asked for as such, for
// records of any size: a last part of a page would take a fault per 4 KB.
TEST(PackedArray, LargeArraysLieOnWholeHugePages) {
#if !defined(__linux__) || defined(QUORVAN_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "no huge pages for large blocks in this build";
#endif
  struct TRecord {
    std::uint64_t A, B, C;
  };
  TPackedArray<TRecord> records;
  TPackedArray<std::int32_t> marks;
  marks.Assign(1'015'870, -1);  // 4 MB and a little less than a huge page
  EXPECT_EQ(marks.size(), 1'015'870u);
  EXPECT_EQ(marks[0], -1);
  EXPECT_EQ(marks[marks.size() - 1], -1);
  for (std::uint64_t n = 0; records.CapacityBytes() < (std::size_t(3) << 20); ++n) records.push_back({n, n, n});
  for (const auto& [begin, bytes] : {std::pair{static_cast<const void*>(records.begin()), records.CapacityBytes()},
                                     std::pair{static_cast<const void*>(marks.begin()), marks.CapacityBytes()}}) {
    const char* first = static_cast<const char*>(begin);
    EXPECT_TRUE(testing_support::AskedForHugePages(first)) << testing_support::MappingFlags(first);
    EXPECT_TRUE(testing_support::AskedForHugePages(first + bytes - 1))
        << bytes << " bytes: " << testing_support::MappingFlags(first + bytes - 1);
  }
}

}  // namespace
}  // namespace quorvan
