#pragma once

// Compact text references for the model, whose items hold a great many of
// them: a TText is a string view in 8 bytes instead of 16, a TTextList a list
// of them in 8 bytes while it is empty (as nearly all are).
//
// A TText refers to bytes that someone else keeps (the module's text store, a
// literal); copying it copies the reference. Short form: the address in the
// low 48 bits, the length (below 65535) in the high 16. A longer text, or one
// at an address beyond 48 bits, gets a small header of its own on the heap
// (address and length), owned and copied with the TText, so every text fits.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class TText {
 public:
  TText() noexcept = default;
  TText(std::string_view text) { Set(text); }  // NOLINT: as a string view converts
  TText(const char* text) : TText(text ? std::string_view(text) : std::string_view()) {}
  TText(const std::string& text) : TText(std::string_view(text)) {}
  TText(const TText& other) { Set(other.view()); }
  TText(TText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  TText& operator=(const TText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  TText& operator=(TText&& other) noexcept {
    if (this != &other) {
      Release();
      bits_ = other.bits_;
      other.bits_ = 0;
    }
    return *this;
  }
  ~TText() { Release(); }

  operator std::string_view() const noexcept { return view(); }  // NOLINT: used where views are
  std::string_view view() const noexcept {
    if (IsLong()) {
      const THeader* header = Header();
      return {header->Data, header->Size};
    }
    return {reinterpret_cast<const char*>(static_cast<uintptr_t>(bits_ & kAddressMask)),
            static_cast<size_t>(bits_ >> kAddressBits)};
  }

  const char* data() const noexcept { return view().data(); }
  size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char front() const noexcept { return view().front(); }
  char back() const noexcept { return view().back(); }
  char operator[](size_t i) const noexcept { return view()[i]; }
  std::string_view substr(size_t pos, size_t count = std::string_view::npos) const { return view().substr(pos, count); }
  size_t find(std::string_view text, size_t pos = 0) const noexcept { return view().find(text, pos); }
  size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
  size_t rfind(std::string_view text, size_t pos = std::string_view::npos) const noexcept {
    return view().rfind(text, pos);
  }

  friend bool operator==(const TText& a, std::string_view b) noexcept { return a.view() == b; }
  friend auto operator<=>(const TText& a, std::string_view b) noexcept { return a.view() <=> b; }
  friend std::ostream& operator<<(std::ostream& out, const TText& text) { return out << text.view(); }

 private:
  struct THeader {
    const char* Data;
    size_t Size;
  };
  static constexpr int kAddressBits = 48;
  static constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;
  static constexpr uint64_t kLongMark = uint64_t{0xFFFF} << kAddressBits;  // the length bits of a long text

  bool IsLong() const noexcept { return (bits_ & kLongMark) == kLongMark; }
  THeader* Header() const noexcept {
    return reinterpret_cast<THeader*>(static_cast<uintptr_t>(bits_ & kAddressMask));
  }
  void Set(std::string_view text) {
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text.data()));
    if (text.size() < 0xFFFF && (address & ~kAddressMask) == 0) {
      bits_ = address | (static_cast<uint64_t>(text.size()) << kAddressBits);
      return;
    }
    SetLong(text);
  }
  void SetLong(std::string_view text);
  void Assign(std::string_view text) {
    Release();
    Set(text);
  }
  void Release() noexcept {
    if (IsLong()) ReleaseLong();
  }
  void ReleaseLong() noexcept;

  uint64_t bits_ = 0;
};

static_assert(sizeof(TText) == 8);

// A list of texts: one pointer, null while the list is empty. The items live
// in one heap block behind a small header (their count and room), so a list
// costs one allocation, not the two of a vector behind a pointer.
class TTextList {
 public:
  TTextList() noexcept = default;
  TTextList(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) push_back(item);
  }
  TTextList(const TTextList& other) { CopyFrom(other); }
  TTextList(TTextList&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  TTextList& operator=(const TTextList& other) {
    if (this != &other) {
      clear();
      CopyFrom(other);
    }
    return *this;
  }
  TTextList& operator=(TTextList&& other) noexcept {
    if (this != &other) {
      clear();
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  ~TTextList() { clear(); }

  size_t size() const noexcept { return block_ ? block_->Size : 0; }
  bool empty() const noexcept { return size() == 0; }
  const TText* begin() const noexcept { return block_ ? Items() : nullptr; }
  const TText* end() const noexcept { return begin() + size(); }
  const TText& operator[](size_t i) const noexcept { return Items()[i]; }
  const TText& front() const noexcept { return Items()[0]; }
  void push_back(std::string_view item);
  void clear() noexcept;

  friend bool operator==(const TTextList& a, const TTextList& b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].view() != b[i].view()) return false;
    return true;
  }

 private:
  struct TBlock {  // followed by Room items, the first Size of them made
    uint32_t Size;
    uint32_t Room;
  };
  static_assert(sizeof(TBlock) % alignof(TText) == 0);
  TText* Items() const noexcept { return reinterpret_cast<TText*>(block_ + 1); }
  // A block with room for room items, none made yet.
  static TBlock* NewBlock(uint32_t room);
  void CopyFrom(const TTextList& other);

  TBlock* block_ = nullptr;
};

}  // namespace quorvan
