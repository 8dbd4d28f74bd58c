#pragma once

// A list for the model's many short lists (the parameters of each method):
// one pointer, null while the list is empty, to a single heap block that holds
// the count, the room and the items. A third of a vector's size in the item
// that owns it, and one allocation per list. Copies are deep; items may move
// when the list grows.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quorvan {

template <class T>
class TCompactList {
 public:
  TCompactList() noexcept = default;
  TCompactList(const TCompactList& other) { CopyFrom(other); }
  TCompactList(TCompactList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  TCompactList& operator=(const TCompactList& other) {
    if (this != &other) {
      TCompactList copy(other);
      std::swap(block_, copy.block_);
    }
    return *this;
  }
  TCompactList& operator=(TCompactList&& other) noexcept {
    if (this != &other) {
      Free();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~TCompactList() { Free(); }

  size_t size() const noexcept { return block_ ? block_->Size : 0; }
  size_t capacity() const noexcept { return block_ ? block_->Room : 0; }
  bool empty() const noexcept { return size() == 0; }
  T& operator[](size_t i) noexcept { return Items()[i]; }
  const T& operator[](size_t i) const noexcept { return Items()[i]; }

  // Room for at least room items in all.
  void reserve(size_t room) {
    if (room <= capacity()) return;
    if (room > std::numeric_limits<uint32_t>::max()) throw std::length_error("list too long");
    TBlock* grown = NewBlock(static_cast<uint32_t>(room));
    for (uint32_t i = 0; i < size(); ++i) {  // the items' moves cannot throw
      new (ItemsOf(grown) + i) T(std::move(Items()[i]));
      ++grown->Size;
    }
    Free();
    block_ = grown;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size() == capacity()) reserve(capacity() ? capacity() * 2 : 1);
    T* item = new (Items() + block_->Size) T(std::forward<Args>(args)...);
    ++block_->Size;
    return *item;
  }

 private:
  static_assert(std::is_nothrow_move_constructible_v<T>);
  struct alignas(T) TBlock {  // followed by Room items, the first Size of them made
    uint32_t Size;
    uint32_t Room;
  };
  static T* ItemsOf(TBlock* block) noexcept { return reinterpret_cast<T*>(block + 1); }
  T* Items() const noexcept { return ItemsOf(block_); }
  static TBlock* NewBlock(uint32_t room) {
    return new (::operator new(sizeof(TBlock) + room * sizeof(T))) TBlock{0, room};
  }
  void Free() noexcept {
    if (!block_) return;
    for (uint32_t i = 0; i < block_->Size; ++i) Items()[i].~T();
    ::operator delete(block_);
    block_ = nullptr;
  }
  void CopyFrom(const TCompactList& other) {
    if (other.empty()) return;
    block_ = NewBlock(static_cast<uint32_t>(other.size()));
    try {
      for (uint32_t i = 0; i < other.size(); ++i) {
        new (Items() + i) T(other[i]);
        ++block_->Size;
      }
    } catch (...) {
      Free();
      throw;
    }
  }

  TBlock* block_ = nullptr;
};

}  // namespace quorvan
