#pragma once

// An array of small plain records that may grow to hundreds of megabytes:
// the entries and frames of a trace.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/memory.h"

namespace quorvan {

// Grows by realloc: a block above the allocator's mapping threshold (glibc:
// 128 KB, rising to at most 32 MB as large blocks are freed) is mapped
// memory, and realloc moves its pages to a larger place instead of copying
// its bytes, so a large array never holds two copies of itself while it
// grows (a std::vector does, for a moment, at every doubling). Large blocks
// ask for huge pages, as large texts do (room.h).
template <class T>
class TPackedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  TPackedArray() = default;
  TPackedArray(const TPackedArray& other) { Append(other.data_, other.size_); }
  TPackedArray(TPackedArray&& other) noexcept { Swap(other); }
  TPackedArray& operator=(TPackedArray other) noexcept {
    Swap(other);
    return *this;
  }
  ~TPackedArray() { std::free(data_); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& front() const { return data_[0]; }

  void push_back(const T& value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data_[size_++] = value;
  }
  void pop_back() { --size_; }
  void Append(const T* values, size_t count) {
    if (count == 0) return;
    if (capacity_ - size_ < count) Grow(size_ + count);
    std::memcpy(static_cast<void*>(data_ + size_), values, count * sizeof(T));
    size_ += count;
  }
  // Keeps the first count records (count <= size()).
  void Truncate(size_t count) { size_ = count; }
  void clear() { size_ = 0; }
  // The memory the records take, also what is kept for growing.
  size_t CapacityBytes() const { return capacity_ * sizeof(T); }
  void Swap(TPackedArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  [[gnu::noinline]] void Grow(size_t needed) {
    constexpr size_t kLarge = size_t(1) << 20;
    const size_t capacity = std::max({needed, 2 * capacity_, size_t(16)});
    void* grown = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
    if (capacity * sizeof(T) >= kLarge) platform::AskForHugePages(data_, capacity * sizeof(T));
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace quorvan
