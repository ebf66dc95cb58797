// What the picture lists keep of a picture they show on a card: a thumbnail no larger than
// the card's largest size on screen, and a bound on the memory of the thumbnails no card
// shows. A player's picture may declare 4096 x 4096 (64 MB of pixels); 500 of them at full
// size would not fit in a phone's memory, their thumbnails near the view do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace selection {

// The largest a card is drawn on a 1920 x 1080 screen: the carousel's current card
// (app/main_scene.cpp) fits a 600 x 338 box at 1.2 times, and the 1280 x 720 reference is
// drawn at 1.5 screen pixels per reference pixel; the grid's cells are smaller.
inline constexpr int kThumbnailMaxWidth = 1080, kThumbnailMaxHeight = 608;

// The size of a picture's thumbnail: the picture's own size when it fits the largest card,
// else scaled down to fit it, keeping the aspect ratio (each side at least 1).
std::pair<int, int> ThumbnailSize(int width, int height);

// Scales an RGBA8 picture down (or copies it at the same size) by averaging the source
// pixels each destination pixel covers, rows in the same order; dw <= sw and dh <= sh.
// A box filter keeps thin outlines visible where sampling a few pixels would drop them.
void ShrinkRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh);

// Use order over a cache of shared pointers. Touch on every use; Trim then drops the least
// recently used entries that nothing outside the cache holds (no card shows them) until
// those fit in `budget` bytes. Entries a card holds are never dropped: the lists bound how
// many cards hold one. Keys the cache no longer has are forgotten.
class UseOrder {
 public:
  void Touch(const std::string& key) { stamps_[key] = ++clock_; }

  template <class Map, class BytesOf>
  void Trim(Map& cache, size_t budget, BytesOf bytesOf) {
    struct Unheld {
      uint64_t stamp;
      const std::string* key;
      size_t bytes;
    };
    std::vector<Unheld> unheld;
    size_t total = 0;
    for (auto& [key, value] : cache) {
      if (!value || value.use_count() > 1) continue;
      auto it = stamps_.find(key);
      unheld.push_back({it == stamps_.end() ? 0 : it->second, &key, bytesOf(value)});
      total += unheld.back().bytes;
    }
    std::sort(unheld.begin(), unheld.end(),
              [](const Unheld& a, const Unheld& b) { return a.stamp < b.stamp; });
    std::vector<std::string> drop;
    for (size_t i = 0; i < unheld.size() && total > budget; ++i) {
      total -= unheld[i].bytes;
      drop.push_back(*unheld[i].key);
    }
    for (const std::string& key : drop) cache.erase(key);
    for (auto it = stamps_.begin(); it != stamps_.end();)
      it = cache.count(it->first) ? std::next(it) : stamps_.erase(it);
  }

 private:
  std::unordered_map<std::string, uint64_t> stamps_;
  uint64_t clock_ = 0;
};

}  // namespace selection
