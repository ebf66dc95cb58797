// The undo history: a list of whole-picture snapshots, entry 0 the oldest.
//
// Memory follows what changed, not the picture size: a snapshot is a grid of 64 x 64 pixel
// tiles held by shared pointers; appending compares each tile with the same tile of the
// newest entry and shares it when the bytes are equal, so a stroke costs the tiles it
// touched. A byte budget bounds the whole history: past it the oldest entries are dropped
// (never the newest, so at least one entry always remains).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace canvas {

class PictureHistory {
 public:
  static constexpr int kTileSize = 64;
  static constexpr size_t kDefaultBudget = size_t{256} << 20;

  PictureHistory(int width, int height, size_t budgetBytes = kDefaultBudget);

  int width() const { return width_; }
  int height() const { return height_; }
  size_t count() const;                  // n, the number of snapshots
  size_t pictureBytes() const { return size_t(width_) * height_ * 4; }

  // Appends a snapshot of `picture` (pictureBytes() bytes, picture layout), then drops the
  // oldest entries while over budget. Answers how many were dropped.
  size_t Append(const uint8_t* picture);
  // Replaces entry i with `size` bytes of `picture` (a shorter source leaves the rest of the
  // entry as it was).
  void Replace(size_t i, const uint8_t* picture, size_t size);
  // Copies entry i into `out` (pictureBytes() bytes).
  void CopyTo(size_t i, uint8_t* out) const;
  // Removes the last k entries (k <= count()).
  void RemoveLast(size_t k);
  // Bytes held by the tiles of all entries, each shared tile counted once, plus bookkeeping.
  size_t memoryBytes() const;
  size_t budget() const { return budget_; }
  void SetBudget(size_t bytes);  // drops oldest entries at once when over

 private:
  struct Tile;
  using TilePtr = std::shared_ptr<const Tile>;
  using Snapshot = std::vector<TilePtr>;

  size_t DropOldestOverBudget();

  int width_, height_, tilesX_, tilesY_;
  size_t budget_;
  std::vector<Snapshot> entries_;
  size_t tileBytes_ = 0;  // running total of distinct tile storage
};

}  // namespace canvas
