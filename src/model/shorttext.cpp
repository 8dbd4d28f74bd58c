#include "model/shorttext.h"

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

}  // namespace quorvan
