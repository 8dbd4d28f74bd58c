#include "model/shorttext.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace quorvan {

void TText::SetLong(std::string_view text) {
  auto header = std::make_unique<THeader>(THeader{text.data(), text.size()});
  const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(header.get()));
  // Heap addresses stay below 2^47 on the platforms this builds for; a text is
  // never cut or lost, so anything else is refused loudly.
  if ((address & ~kAddressMask) != 0) throw std::length_error("text header beyond the addressable range");
  bits_ = address | kLongMark;
  header.release();
}

void TText::ReleaseLong() noexcept {
  delete Header();
  bits_ = 0;
}

TTextList::TBlock* TTextList::NewBlock(uint32_t room) {
  void* memory = ::operator new(sizeof(TBlock) + room * sizeof(TText));
  return new (memory) TBlock{0, room};
}

void TTextList::push_back(std::string_view item) {
  if (!block_ || block_->Size == block_->Room) {
    const uint32_t room = block_ ? block_->Room : 0;
    if (room > std::numeric_limits<uint32_t>::max() / 2) throw std::length_error("text list too long");
    TBlock* grown = NewBlock(room ? room * 2 : 1);
    for (uint32_t i = 0; block_ && i < block_->Size; ++i) {
      new (reinterpret_cast<TText*>(grown + 1) + i) TText(std::move(Items()[i]));
      ++grown->Size;
    }
    clear();
    block_ = grown;
  }
  new (Items() + block_->Size) TText(item);
  ++block_->Size;
}

void TTextList::clear() noexcept {
  if (!block_) return;
  for (uint32_t i = 0; i < block_->Size; ++i) Items()[i].~TText();
  ::operator delete(block_);
  block_ = nullptr;
}

void TTextList::CopyFrom(const TTextList& other) {
  if (other.empty()) return;
  block_ = NewBlock(static_cast<uint32_t>(other.size()));
  try {
    for (const TText& item : other) {
      new (Items() + block_->Size) TText(item);
      ++block_->Size;
    }
  } catch (...) {  // a long text's header could not be made: free what was
    clear();
    throw;
  }
}

}  // namespace quorvan
