// The shared drawing routine: rounded rectangles pre-rasterised for the software renderer.
//
// SDL 2.26's software renderer blends an untextured triangle by filling it, unblended, into
// a zeroed surface the size of its bounding box and blending that surface over the target.
// A rounded rectangle is a fan of dozens of triangles whose boxes reach the centre, so a
// panel costs many temporary surfaces and box-sized blends (measured here: about 0.15 ms a
// panel, most of a painting frame's widget pass). Filling the whole fan once, unblended, into
// a zeroed surface and blending that over the target gives the same pixels (no pixel of the
// fan lies in two of its triangles, and the blend is the same surface blit), so a shape
// that stays put is kept as a picture at its exact pixel position and drawn by one 1:1 blit.
// GPU renderers draw the fan as it is.
#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/sdl_draw.h"
#include "platform/log.h"

namespace platform::sdl {

namespace {

// A shape not on screen for this many frames is dropped (a scene left behind). Shapes are
// noted on screen every frame, drawn or not, so a kept frame does not age them.
constexpr int64_t kShapeKeepFrames = 60;

}  // namespace

void SceneDrawer::NoteShape(const Rect& r, float radius, SDL_Color c) {
  if (!softwareRenderer_ || !rendering_ || c.a == 0) return;
  ShapeEntry& e = shapes_[{r.x, r.y, r.w, r.h, radius, c.r, c.g, c.b, c.a}];
  if (e.lastSeen == 0) e.firstSeen = frame_;
  e.lastSeen = frame_;
}

bool SceneDrawer::DrawCachedShape(const Rect& r, float radius, SDL_Color c, const std::vector<SDL_Vertex>& v,
                                  const std::vector<int>& idx) {
  if (!softwareRenderer_) return false;
  auto it = shapes_.find({r.x, r.y, r.w, r.h, radius, c.r, c.g, c.b, c.a});
  // A shape seen for the first time (or moving: a new position every frame) is drawn as it
  // is; one still there a frame later is made a picture.
  if (it == shapes_.end() || (!it->second.texture && it->second.firstSeen == frame_)) return false;
  ShapeEntry& e = it->second;
  float x0f = v[0].position.x, y0f = v[0].position.y, x1f = x0f, y1f = y0f;
  for (const SDL_Vertex& p : v) {
    x0f = std::min(x0f, p.position.x), y0f = std::min(y0f, p.position.y);
    x1f = std::max(x1f, p.position.x), y1f = std::max(y1f, p.position.y);
  }
  // Whole-pixel offsets move every vertex exactly; off the top or left edge, positions
  // round the other way, so such a shape is drawn as it is.
  const int x0 = static_cast<int>(std::floor(x0f)), y0 = static_cast<int>(std::floor(y0f));
  const int w = static_cast<int>(std::ceil(x1f)) + 1 - x0, h = static_cast<int>(std::ceil(y1f)) + 1 - y0;
  if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0) return false;
  // The temporary surface's format: the target's when it has alpha, else ARGB8888.
  const Uint32 format =
      SDL_ISPIXELFORMAT_ALPHA(frameFormat_) ? frameFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  if (!e.texture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);  // zeroed
    SDL_Renderer* fill = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (fill) {
      std::vector<SDL_Vertex> local(v);
      for (SDL_Vertex& p : local) {
        p.position.x -= static_cast<float>(x0);
        p.position.y -= static_cast<float>(y0);
      }
      SDL_SetRenderDrawBlendMode(fill, SDL_BLENDMODE_NONE);
      SDL_RenderGeometry(fill, nullptr, local.data(), static_cast<int>(local.size()), idx.data(),
                         static_cast<int>(idx.size()));
      SDL_RenderFlush(fill);
      e.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
      if (e.texture) {
        SDL_UpdateTexture(e.texture, nullptr, s->pixels, s->pitch);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      }
      SDL_DestroyRenderer(fill);
    }
    if (s) SDL_FreeSurface(s);
    if (!e.texture) {
      if (!shapeErrorLogged_)
        Log::Error(std::string("Shapes: cannot keep a rounded rectangle, drawing it each frame: ") +
                   SDL_GetError());
      shapeErrorLogged_ = true;
      e.firstSeen = frame_;  // tried again next frame
      return false;
    }
  }
  SDL_SetTextureColorMod(e.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(e.texture, 255);
  const SDL_Rect dst{x0, y0, w, h};
  SDL_RenderCopy(renderer_, e.texture, nullptr, &dst);
  return true;
}

void SceneDrawer::EvictShapes() {
  for (auto it = shapes_.begin(); it != shapes_.end();)
    if (frame_ - it->second.lastSeen > kShapeKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = shapes_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace platform::sdl
