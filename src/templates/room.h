#pragma once

// Room at the end of large texts (and other buffers of plain elements).
// Internal to the engine.

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "platform/memory.h"

namespace quorvan {

// Large texts take whole 2 MB blocks, one element short: a string keeps its
// terminator past its capacity, and quorvan and quorvanc place a large block
// on whole huge pages (platform/largebuffers.cpp), so that one byte past
// them would cost one more.
template <class Buffer>
constexpr size_t WholeBlocksFor(size_t count) {
  constexpr size_t kBlock = platform::kHugePage;
  constexpr size_t kElement = sizeof(typename Buffer::value_type);
  const size_t bytes = (count + 1) * kElement;
  return (bytes + kBlock - 1) / kBlock * kBlock / kElement - 1;
}

// The growing step of MakeRoom, out of line.
template <class Buffer>
[[gnu::noinline]] inline void Grow(Buffer& buffer, size_t extra) {
  static_assert(std::is_trivially_copyable_v<typename Buffer::value_type>);
  constexpr size_t kElement = sizeof(typename Buffer::value_type);
  Buffer grown;
  grown.reserve(WholeBlocksFor<Buffer>(std::max(buffer.size() + extra, 2 * buffer.capacity())));
  platform::AskForHugePages(grown.data(), grown.capacity() * kElement);
  // Copied a few megabytes at a time, and the copied front of the old buffer
  // goes back to the system at once: the old and the new buffer are never both
  // whole in memory (a 120 MB unit grew to 240 MB of resident memory for a
  // moment). The trace's arrays grow the same way (packedarray.h).
  constexpr size_t kPiece = (size_t(4) << 20) / kElement;
  for (size_t at = 0; at < buffer.size(); at += kPiece) {
    const size_t end = std::min(buffer.size(), at + kPiece);
    grown.insert(grown.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at),
                 buffer.begin() + static_cast<std::ptrdiff_t>(end));
    platform::ReleasePages(buffer.data(), end * kElement);
  }
  buffer.swap(grown);
}

// Makes room for extra more elements at the end of a text. Below a megabyte
// the container grows itself; a larger one grows here, by doubling, into a
// buffer that asks the kernel for huge pages before the elements are copied
// in: the kernel maps fresh memory a 4 KB page at a time otherwise, and a
// fault per page costs more than writing the bytes.
template <class Buffer>
inline void MakeRoom(Buffer& buffer, size_t extra) {
  constexpr size_t kLarge = size_t(1) << 20;
  if ((buffer.size() + extra) * sizeof(typename Buffer::value_type) >= kLarge &&
      buffer.capacity() - buffer.size() < extra)
    Grow(buffer, extra);
}

// Gives a text that will likely grow large, such as a whole unit, one 2 MB
// block to start with. A unit that grew from nothing would pass through
// blocks of every size up to a megabyte, each fresh memory mapped a 4 KB
// page at a time on its first run: 400 page faults of a 3 MB unit's 420.
// Where the block lies on a huge page, a small text costs one fault that
// clears 2 MB, and the same 2 MB of memory for as long as it lives.
template <class Buffer>
inline void StartLarge(Buffer& buffer) {
  buffer.reserve(WholeBlocksFor<Buffer>(buffer.size()));
  platform::AskForHugePages(buffer.data(), buffer.capacity() * sizeof(typename Buffer::value_type));
}

}  // namespace quorvan
