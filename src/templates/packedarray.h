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

// A large array grows into a new block that asks for huge pages, copied a
// few megabytes at a time while the copied pages of the old block go back
// to the system, so that it never holds two copies of itself while it
// grows. A fresh 4 KB page costs a fault, which is dear on virtual
// machines; realloc would move the pages instead of copying them, but moving
// huge pages splits them, which costs more than the copy. Small arrays grow
// by realloc.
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
  ~TPackedArray() { Free(data_, capacity_); }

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
  // count copies of value, in place of what it held.
  void Assign(size_t count, const T& value) {
    size_ = 0;
    if (capacity_ < count) Grow(count);
    std::fill(data_, data_ + count, value);
    size_ = count;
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
  static constexpr size_t kLarge = size_t(1) << 20;

  // A small block came from realloc, a large one is whole huge pages: a
  // last part of a page would take 4 KB pages, a fault each.
  static size_t WholePages(size_t bytes) {
    return (bytes + platform::kHugePage - 1) / platform::kHugePage * platform::kHugePage;
  }
  static void Free(T* data, size_t capacity) noexcept {
    if (capacity * sizeof(T) < kLarge)
      std::free(data);
    else
      platform::FreeHugeBlock(data, WholePages(capacity * sizeof(T)));
  }

  [[gnu::noinline]] void Grow(size_t needed) {
    constexpr size_t kPiece = size_t(4) << 20;
    size_t capacity = std::max({needed, 2 * capacity_, size_t(16)});
    const size_t bytes = capacity * sizeof(T);
    if (bytes < kLarge) {
      void* grown = std::realloc(static_cast<void*>(data_), bytes);
      if (!grown) throw std::bad_alloc();
      data_ = static_cast<T*>(grown);
    } else {
      void* grown = platform::AllocateHugeBlock(WholePages(bytes));
      if (!grown) throw std::bad_alloc();
      capacity = WholePages(bytes) / sizeof(T);
      char* from = reinterpret_cast<char*>(data_);
      const size_t used = size_ * sizeof(T);
      for (size_t at = 0; at < used; at += kPiece) {
        const size_t length = std::min(kPiece, used - at);
        std::memcpy(static_cast<char*>(grown) + at, from + at, length);
        platform::ReleasePages(from, at + length);  // the copied front
      }
      Free(data_, capacity_);
      data_ = static_cast<T*>(grown);
    }
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace quorvan
