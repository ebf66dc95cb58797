// The undo history: a list of whole-picture snapshots, entry 0 the oldest.
//
// Memory follows what changed, not the picture size: a snapshot is a grid of 64 x 64 pixel
// tiles held by shared pointers; appending compares each tile with the same tile of the
// newest entry and shares it when the bytes are equal, so a stroke costs the tiles it
// touched. A byte budget bounds the whole history: past it the oldest entries are dropped
// (never the newest, so at least one entry always remains).
//
// Why tiles: full copies of a 1024 x 576 picture are 2.36 MB each, so 500 small strokes
// would hold 1.18 GB; with tiles they hold what the strokes touched (about 15 MB).
// Why 64: a 64 x 64 RGBA tile is 16 KiB, so a size-8 brush dab touches one to four tiles,
// while the pointer grid stays small (144 pointers, 2.3 KB, per 1024 x 576 entry) and each
// compare or copy is a 256-byte memcmp/memcpy per tile row, not a per-pixel loop. Edge tiles
// are cut to the picture, so any size (37 x 5, 800 x 600) works.
// Budget: memoryBytes() counts every distinct tile once plus each entry's pointer grid.
// After Append, and at once in SetBudget, while that total is over the budget and more than
// one entry is left, entry 0 is dropped; indices of the remaining entries move down by the
// number dropped, which Append answers so the caller can fix its undo position. Replace and
// RemoveLast never drop. The default, 256 MiB, keeps about 110 full pictures or ten
// thousand small strokes.
//
// Entries never change in place: Replace builds new tiles, so a tile shared by several
// entries stays valid for all of them. The history is not copyable (its byte count relies
// on being the only owner of its tiles); hold it by pointer.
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
  size_t count() const;  // n, the number of snapshots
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

  // Pointer grid and vector header of one entry.
  size_t EntryBytes() const;
  size_t DropOldestOverBudget();
  // Makes a tile from the picture bytes of tile (tx, ty) and counts its storage.
  TilePtr NewTile(const uint8_t* picture, int tx, int ty);
  // Drops one hold on a tile; the storage leaves the count when this was the last one.
  void Release(TilePtr& tile);
  void ReleaseEntry(Snapshot& entry);

  PictureHistory(const PictureHistory&) = delete;
  PictureHistory& operator=(const PictureHistory&) = delete;

  int width_, height_, tilesX_, tilesY_;
  size_t budget_;
  std::vector<Snapshot> entries_;
  size_t tileBytes_ = 0;  // running total of distinct tile storage
};

}  // namespace canvas
