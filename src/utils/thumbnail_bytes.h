// ThumbnailBytes: one share of an immutable block of image bytes. Copying a share adds one to the block's
// atomic count and copies no bytes; the block is freed with its last share, on whatever thread drops it.
// Any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace velmora {

class ThumbnailBytes {
 public:
  // Takes over `bytes` without copying them. The block starts with this one share.
  ThumbnailBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) : block_(new Block{std::move(bytes), size}) {}

  ThumbnailBytes(const ThumbnailBytes& other) : block_(other.block_) { add_share(); }
  ThumbnailBytes& operator=(const ThumbnailBytes& other) {
    ThumbnailBytes copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  ThumbnailBytes(ThumbnailBytes&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ThumbnailBytes& operator=(ThumbnailBytes&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~ThumbnailBytes() { drop_share(); }

  const std::uint8_t* data() const { return block_ ? block_->bytes.get() : nullptr; }
  std::size_t size() const { return block_ ? block_->size : 0; }

  // Hands this share to C code that keeps it as an opaque pointer (a Buffer finalizer's hint) ...
  void* into_opaque() && { return std::exchange(block_, nullptr); }
  // ... and takes it back.
  static ThumbnailBytes from_opaque(void* share) { return ThumbnailBytes(static_cast<Block*>(share)); }

  std::uint32_t share_count() const { return block_ ? block_->shares.load(std::memory_order_relaxed) : 0; }

 private:
  struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
    std::atomic<std::uint32_t> shares{1};
  };

  explicit ThumbnailBytes(Block* block) : block_(block) {}

  void add_share() {
    if (block_) block_->shares.fetch_add(1, std::memory_order_relaxed);
  }
  void drop_share() {
    if (block_ && block_->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    block_ = nullptr;
  }

  Block* block_;
};

}  // namespace velmora
