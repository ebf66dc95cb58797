// A page-aligned, fixed-size byte array. Picture buffers use it: glibc's memcpy runs
// about ten times slower when the destination sits 16 bytes past the source modulo
// 4 KiB, which is exactly where a std::vector lands against SDL's texture memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

class PageBuffer {
 public:
  static constexpr size_t kAlign = 4096;

  PageBuffer() = default;
  // `size` bytes, all zero.
  explicit PageBuffer(size_t size) { Allocate(size); }
  // `size` bytes left as the allocator gives them, for a buffer that is written whole at once.
  static PageBuffer Uninitialized(size_t size) {
    PageBuffer b;
    b.Allocate(size, false);
    return b;
  }
  PageBuffer(const uint8_t* src, size_t size) {
    Allocate(size, false);
    if (size) std::memcpy(data_, src, size);
  }
  PageBuffer(const PageBuffer& o) : PageBuffer(o.data_, o.size_) {}
  PageBuffer(PageBuffer&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  PageBuffer& operator=(PageBuffer o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    return *this;
  }
  ~PageBuffer() { std::free(data_); }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }

 private:
  void Allocate(size_t size, bool zero = true) {
    if (size == 0) return;
    size_t rounded = (size + kAlign - 1) / kAlign * kAlign;
    data_ = static_cast<uint8_t*>(std::aligned_alloc(kAlign, rounded));
    if (!data_) throw std::bad_alloc();
    if (zero) std::memset(data_, 0, size);
    size_ = size;
  }

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
