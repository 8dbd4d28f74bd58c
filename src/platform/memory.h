#pragma once

// Handing memory back to the system while the program runs, for the few
// places that hold very large texts for a short time.

#include <cstddef>

namespace quorvan::platform {

// A huge page of the x86-64 and ARM64 kernels: the blocks the calls below
// work in.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Gives the whole 2 MB blocks of memory inside [begin, begin + size) back to
// the system. The memory stays the caller's, but its bytes are lost: a page
// read again reads as zeros. For a large buffer whose front has been used up,
// called with the buffer's start and the length used so far. A block may be
// one huge page (AskForHugePages): giving back part of one would split it into
// 4 KB pages, which costs more than keeping the rest of it until the next call.
// Nothing where the system offers no such call.
void ReleasePages(void* begin, std::size_t size);

// Gives the free memory that the allocator keeps back to the system.
void ReturnFreeMemory();

// Asks the system to map the 2 MB-aligned parts of [begin, begin + size),
// not yet touched, with huge pages: filling a large fresh buffer then takes
// a page fault per 2 MB instead of per 4 KB. Advice only; nothing where the
// system offers no such call.
void AskForHugePages(void* begin, std::size_t size);

// A block of at least size bytes for a large buffer about to be filled;
// null when there is no memory. Where the kernel takes the advice it is a
// mapping of its own that starts on a 2 MB boundary, its whole 2 MB blocks
// asked for as huge pages before anything touches them: filling it costs a
// page fault per 2 MB (a last part smaller than half of that stays on 4 KB
// pages), and freeing it gives it back at once.
// Elsewhere it comes from malloc. Freed with FreeHugeBlock, given the size.
void* AllocateHugeBlock(std::size_t size) noexcept;
void FreeHugeBlock(void* block, std::size_t size) noexcept;

}  // namespace quorvan::platform
