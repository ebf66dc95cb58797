/*
 * Compares the notes of two frames and reduces their differences to one rectangle of pixels.
 * FindDamage pairs draw calls by index: a call whose inputs changed adds its old and new bounds,
 * while a mesh whose texture contents alone changed can add just the area its changed rows reach.
 * ScreenOfRows finds that area by clipping the triangles to the band of rows in texture space.
 * Covering rounds float rectangles outwards to pixels within the screen, and Union merges them.
 */
#include "platform/frame_damage.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A float rectangle grown to hold other rectangles; nothing until the first.
struct Extent {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void Add(float x, float y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
      return;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  void Add(const Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    Add(r.x, r.y);
    Add(r.x + r.w, r.y + r.h);
  }
  Rect rect() const { return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{}; }
};

struct Corner {
  Vec2 screen, uv;
};

Corner Lerp(const Corner& a, const Corner& b, float t) {
  return {{a.screen.x + (b.screen.x - a.screen.x) * t, a.screen.y + (b.screen.y - a.screen.y) * t},
          {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
}

// Sutherland and Hodgman's polygon clipping against one side of the line v = limit.
void ClipV(std::vector<Corner>& poly, float limit, bool keepAbove, std::vector<Corner>& out) {
  out.clear();
  auto inside = [&](const Corner& c) { return keepAbove ? c.uv.y >= limit : c.uv.y <= limit; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Corner& a = poly[i];
    const Corner& b = poly[(i + 1) % poly.size()];
    if (inside(a)) out.push_back(a);
    // An edge is cut only when its ends lie on different sides, so their v values differ and the
    // divisor is not zero. With a at 0.2, b at 0.6 and the limit at 0.3, t is 0.25.
    if (inside(a) != inside(b)) out.push_back(Lerp(a, b, (limit - a.uv.y) / (b.uv.y - a.uv.y)));
  }
  poly.swap(out);
}

bool SameTextures(const DrawnCall& a, const DrawnCall& b) {
  if (a.textureCount != b.textureCount) return false;
  for (int t = 0; t < a.textureCount; ++t)
    if (a.textures[t].version != b.textures[t].version) return false;
  return true;
}

}  // namespace

bool FrameNotes::SameAs(const FrameNotes& other) const {
  if (bytes != other.bytes || calls.size() != other.calls.size()) return false;
  for (size_t i = 0; i < calls.size(); ++i)
    if (!SameTextures(calls[i], other.calls[i])) return false;
  return true;
}

// Versions stay as they were; the upload counts are the point from which FindDamage later asks
// ChangedRowsSince.
void FrameNotes::TakeUploadCounts(const FrameNotes& now) {
  for (size_t i = 0; i < calls.size() && i < now.calls.size(); ++i)
    for (int t = 0; t < calls[i].textureCount && t < now.calls[i].textureCount; ++t)
      calls[i].textures[t].uploads = now.calls[i].textures[t].uploads;
}

Rect ScreenOfRows(const DrawnCall& call, RowSpan rows, int textureHeight) {
  if (rows.empty() || textureHeight <= 0) return {};
  const size_t n = call.screen.size();
  if (call.uv.size() != n) return call.bounds;
  for (const Vec2& uv : call.uv)
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return call.bounds;
  // Row y spans v from y / height to (y + 1) / height; one row more on each side covers a
  // filtered sample reaching into its neighbours.
  const float v0 = static_cast<float>(rows.begin - 1) / textureHeight;
  // In a texture of 100 rows, begin 10 and end 12 give the band 0.09 to 0.13.
  const float v1 = static_cast<float>(rows.end + 1) / textureHeight;
  Extent e;
  std::vector<Corner> poly, scratch;
  for (size_t k = 0; k + 2 < call.triangles.size(); k += 3) {
    poly.clear();
    for (size_t j = 0; j < 3; ++j) {
      const int i = call.triangles[k + j];
      // One index out of range drops the whole triangle: the emptied polygon is skipped below.
      if (i < 0 || static_cast<size_t>(i) >= n) {
        poly.clear();
        break;
      }
      poly.push_back({call.screen[i], call.uv[i]});
    }
    if (poly.empty()) continue;
    ClipV(poly, v0, true, scratch);
    ClipV(poly, v1, false, scratch);
    for (const Corner& c : poly) e.Add(c.screen.x, c.screen.y);
  }
  Rect r = e.rect();
  if (!e.any) return {};
  return {r.x - 1, r.y - 1, r.w + 2, r.h + 2};
}

PixelRect Covering(const Rect& r, int margin, int width, int height) {
  // Converting NaN or infinity to int is undefined, and either one makes this sum non-finite.
  if (r.w <= 0 || r.h <= 0 || !std::isfinite(r.x + r.y + r.w + r.h)) return {};
  // For example, x 10.3 and w 5.2 with margin 1 run from 9 to 17, a width of 8.
  const int x0 = std::max(0, static_cast<int>(std::floor(r.x)) - margin);
  const int y0 = std::max(0, static_cast<int>(std::floor(r.y)) - margin);
  const int x1 = std::min(width, static_cast<int>(std::ceil(r.x + r.w)) + margin);
  const int y1 = std::min(height, static_cast<int>(std::ceil(r.y + r.h)) + margin);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle stays out of the min and max, or its default origin would stretch the
  // result to the screen's corner.
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Edges that merely touch do not count: an r ending at x 10 misses a p starting at 10.
bool Overlaps(const Rect& r, const PixelRect& p) {
  return !p.empty() && r.w > 0 && r.h > 0 && r.x < p.x + p.w && r.x + r.w > p.x && r.y < p.y + p.h &&
         r.y + r.h > p.y;
}

Damage FindDamage(const FrameNotes& before, const FrameNotes& now, int width, int height) {
  if (before.calls.size() != now.calls.size() || before.headerEnd != now.headerEnd ||
      before.bytes.compare(0, before.headerEnd, now.bytes, 0, now.headerEnd) != 0)
    return {true, {}};
  // A pixel of margin around every rectangle: SDL rounds float positions to whole pixels,
  // and a rounding either way stays inside.
  constexpr int kMargin = 1;
  PixelRect dirty;
  auto add = [&](const Rect& r) { dirty = Union(dirty, Covering(r, kMargin, width, height)); };
  for (size_t i = 0; i < now.calls.size(); ++i) {
    const DrawnCall& a = before.calls[i];
    const DrawnCall& b = now.calls[i];
    // The notes are compared by content, not offset, since a longer earlier call can shift the
    // same bytes further along.
    const bool sameInputs =
        a.textureCount == b.textureCount &&
        before.bytes.compare(a.begin, a.end - a.begin, now.bytes, b.begin, b.end - b.begin) == 0;
    if (!sameInputs) {
      // The old place is redrawn as well as the new, or a moved call would leave its former
      // picture behind.
      add(a.bounds);
      add(b.bounds);
      continue;
    }
    // The same inputs: the same rectangle and textures, perhaps with other contents.
    for (int t = 0; t < b.textureCount; ++t) {
      if (a.textures[t].version == b.textures[t].version) continue;
      const Texture* tex = b.textures[t].texture;
      const RowSpan rows = tex ? tex->ChangedRowsSince(a.textures[t].uploads) : RowSpan{};
      // A mesh with no changed rows adds nothing here. A null texture, a call without triangles or
      // a change to every row takes the full bounds.
      if (tex && !b.triangles.empty() && rows.count() < tex->height())
        add(ScreenOfRows(b, rows, tex->height()));
      else
        add(b.bounds);
    }
  }
  return {false, dirty};
}

}  // namespace platform
