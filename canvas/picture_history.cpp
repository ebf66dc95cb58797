// Tile-sharing snapshots; see picture_history.h for why tiles, why 64 and what the budget
// does. The plain list of full copies this replaces lives on in tests/history as the oracle.
#include "canvas/picture_history.h"

#include <algorithm>
#include <cstring>

namespace canvas {

// The bytes of one tile, its rows packed one after another in picture order (bottom row
// first). Written once, before it is shared, and never again.
struct PictureHistory::Tile {
  explicit Tile(size_t n) : bytes(std::make_unique_for_overwrite<uint8_t[]>(n)), size(n) {}
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

namespace {

// What a tile adds to memoryBytes() besides its pixels: the Tile (a pointer and a size) and
// the count block make_shared puts beside it (a vtable pointer and two counters in
// libstdc++), 32 bytes, plus the allocator's header on each of the two blocks.
constexpr size_t kTileOverhead = 48;

// Where tile (tx, ty) sits in the picture: its first byte, the bytes of one of its rows and
// how many rows it has. Edge tiles are cut to the picture.
struct Area {
  size_t first;
  size_t rowBytes;
  size_t rows;
};

Area AreaOf(int width, int height, int tx, int ty) {
  const int t = PictureHistory::kTileSize;
  const int x0 = tx * t, y0 = ty * t;
  const size_t w = size_t(std::min(t, width - x0)), h = size_t(std::min(t, height - y0));
  return {(size_t(y0) * size_t(width) + size_t(x0)) * 4, w * 4, h};
}

bool SameRows(const uint8_t* tile, const uint8_t* picture, const Area& a, size_t stride) {
  const uint8_t* src = picture + a.first;
  for (size_t r = 0; r < a.rows; ++r, src += stride, tile += a.rowBytes) {
    if (std::memcmp(src, tile, a.rowBytes) != 0) return false;
  }
  return true;
}

// Bytes of row r of the tile that a source of `size` bytes covers (0 .. rowBytes).
size_t CoveredInRow(const Area& a, size_t r, size_t stride, size_t size) {
  const size_t start = a.first + r * stride;
  return size > start ? std::min(a.rowBytes, size - start) : 0;
}

}  // namespace

PictureHistory::PictureHistory(int width, int height, size_t budgetBytes)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tilesX_((width_ + kTileSize - 1) / kTileSize),
      tilesY_((height_ + kTileSize - 1) / kTileSize),
      budget_(budgetBytes) {}

size_t PictureHistory::count() const { return entries_.size(); }

size_t PictureHistory::EntryBytes() const {
  return sizeof(Snapshot) + size_t(tilesX_) * size_t(tilesY_) * sizeof(TilePtr);
}

size_t PictureHistory::memoryBytes() const { return tileBytes_ + entries_.size() * EntryBytes(); }

PictureHistory::TilePtr PictureHistory::NewTile(const uint8_t* picture, int tx, int ty) {
  const Area a = AreaOf(width_, height_, tx, ty);
  auto tile = std::make_shared<Tile>(a.rowBytes * a.rows);
  const size_t stride = size_t(width_) * 4;
  const uint8_t* src = picture + a.first;
  uint8_t* dst = tile->bytes.get();
  for (size_t r = 0; r < a.rows; ++r, src += stride, dst += a.rowBytes) std::memcpy(dst, src, a.rowBytes);
  tileBytes_ += tile->size + kTileOverhead;
  return tile;
}

void PictureHistory::Release(TilePtr& tile) {
  // Only this history holds tiles (it is not copyable), so a use count of one means no
  // other entry shares this one and its storage goes with this hold.
  if (tile && tile.use_count() == 1) tileBytes_ -= tile->size + kTileOverhead;
  tile.reset();
}

void PictureHistory::ReleaseEntry(Snapshot& entry) {
  for (TilePtr& tile : entry) Release(tile);
}

size_t PictureHistory::Append(const uint8_t* picture) {
  if (picture == nullptr && pictureBytes() != 0) return 0;
  const Snapshot* newest = entries_.empty() ? nullptr : &entries_.back();
  const size_t stride = size_t(width_) * 4;
  Snapshot entry;
  entry.reserve(size_t(tilesX_) * size_t(tilesY_));
  for (int ty = 0; ty < tilesY_; ++ty) {
    for (int tx = 0; tx < tilesX_; ++tx) {
      if (newest) {
        const TilePtr& same = (*newest)[entry.size()];
        if (SameRows(same->bytes.get(), picture, AreaOf(width_, height_, tx, ty), stride)) {
          entry.push_back(same);
          continue;
        }
      }
      entry.push_back(NewTile(picture, tx, ty));
    }
  }
  entries_.push_back(std::move(entry));
  return DropOldestOverBudget();
}

void PictureHistory::Replace(size_t i, const uint8_t* picture, size_t size) {
  if (i >= entries_.size() || picture == nullptr) return;
  size = std::min(size, pictureBytes());
  const size_t stride = size_t(width_) * 4;
  Snapshot& entry = entries_[i];
  for (int ty = 0; ty < tilesY_; ++ty) {
    for (int tx = 0; tx < tilesX_; ++tx) {
      const Area a = AreaOf(width_, height_, tx, ty);
      // Rows further up start later in the source, so an uncovered first row means the
      // whole tile keeps its bytes.
      if (CoveredInRow(a, 0, stride, size) == 0) continue;
      TilePtr& slot = entry[size_t(ty) * size_t(tilesX_) + size_t(tx)];
      const uint8_t* old = slot->bytes.get();
      bool same = true;
      for (size_t r = 0; r < a.rows && same; ++r) {
        same = std::memcmp(old + r * a.rowBytes, picture + a.first + r * stride,
                           CoveredInRow(a, r, stride, size)) == 0;
      }
      if (same) continue;

      // The new bytes: the old tile where the source ends, the source elsewhere.
      auto tile = std::make_shared<Tile>(slot->size);
      uint8_t* dst = tile->bytes.get();
      std::memcpy(dst, old, slot->size);
      for (size_t r = 0; r < a.rows; ++r) {
        const size_t n = CoveredInRow(a, r, stride, size);
        if (n) std::memcpy(dst + r * a.rowBytes, picture + a.first + r * stride, n);
      }
      // A replaced entry often equals a neighbour there (a reload of what was painted);
      // share its tile rather than hold the same bytes twice.
      TilePtr shared;
      for (size_t n : {i - 1, i + 1}) {
        if (n >= entries_.size()) continue;  // also i - 1 at i = 0, which wraps
        const TilePtr& other = entries_[n][size_t(ty) * size_t(tilesX_) + size_t(tx)];
        if (std::memcmp(other->bytes.get(), dst, other->size) == 0) {
          shared = other;
          break;
        }
      }
      Release(slot);
      if (shared) {
        slot = std::move(shared);
      } else {
        tileBytes_ += tile->size + kTileOverhead;
        slot = std::move(tile);
      }
    }
  }
}

void PictureHistory::CopyTo(size_t i, uint8_t* out) const {
  if (i >= entries_.size() || out == nullptr) return;
  const Snapshot& entry = entries_[i];
  const size_t stride = size_t(width_) * 4;
  size_t index = 0;
  for (int ty = 0; ty < tilesY_; ++ty) {
    for (int tx = 0; tx < tilesX_; ++tx, ++index) {
      const Area a = AreaOf(width_, height_, tx, ty);
      const uint8_t* src = entry[index]->bytes.get();
      uint8_t* dst = out + a.first;
      for (size_t r = 0; r < a.rows; ++r, src += a.rowBytes, dst += stride) std::memcpy(dst, src, a.rowBytes);
    }
  }
}

void PictureHistory::RemoveLast(size_t k) {
  k = std::min(k, entries_.size());
  for (; k > 0; --k) {
    ReleaseEntry(entries_.back());
    entries_.pop_back();
  }
}

void PictureHistory::SetBudget(size_t bytes) {
  budget_ = bytes;
  DropOldestOverBudget();
}

size_t PictureHistory::DropOldestOverBudget() {
  // Release the oldest entries one by one (each frees only the tiles no later entry
  // shares), then close the gap once.
  size_t dropped = 0;
  while (entries_.size() - dropped > 1 && tileBytes_ + (entries_.size() - dropped) * EntryBytes() > budget_) {
    ReleaseEntry(entries_[dropped]);
    ++dropped;
  }
  entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(dropped));
  return dropped;
}

}  // namespace canvas
