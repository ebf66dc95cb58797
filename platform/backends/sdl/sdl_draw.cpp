// The shared drawing routine: textures, the world pass and frame capture.
#include "platform/backends/sdl/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace platform::sdl {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(ColorF c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// SDL 2.26's software renderer multiplies the texel coordinates of a triangle's last vertex
// by the triangle's area in 32-bit arithmetic (SDL_SW_BlitTriangle). Measured on this
// machine: the picture shears once 4 x twice-the-area (in pixels squared) x the texel
// coordinate reaches 2^31. Putting the vertex nearest texel (0, 0) last keeps the product
// at zero for a whole-picture quad; a triangle still over the bound (a sub-rectangle of a
// big texture) is split at its edge midpoints until each part is under half the bound.
constexpr double kTriangleProductLimit = 2147483648.0 / 4 / 2;
constexpr int kMaxSplitDepth = 8;

bool RowOpaque(const uint8_t* row, int width) {
  uint8_t all = 255;
  for (int x = 0; x < width; ++x) all &= row[x * 4 + 3];
  return all == 255;
}

// Board textures unused for this many frames are dropped (a scene left behind).
constexpr int64_t kBoardKeepFrames = 60;

SDL_Vertex Midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
          a.color,
          {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

void EmitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float texW, float texH,
                  bool splitLarge, int depth, std::vector<SDL_Vertex>& out) {
  auto texel = [&](const SDL_Vertex& v) {
    return std::max(std::fabs(v.tex_coord.x * texW), std::fabs(v.tex_coord.y * texH));
  };
  const SDL_Vertex* v[3] = {&a, &b, &c};
  int last = 0;
  for (int i = 1; i < 3; ++i)
    if (texel(*v[i]) < texel(*v[last])) last = i;
  // A rotation keeps the winding.
  const SDL_Vertex& p0 = *v[(last + 1) % 3];
  const SDL_Vertex& p1 = *v[(last + 2) % 3];
  const SDL_Vertex& p2 = *v[last];
  if (splitLarge && depth < kMaxSplitDepth) {
    double twiceArea =
        std::fabs((double(p1.position.x) - p0.position.x) * (double(p2.position.y) - p0.position.y) -
                  (double(p2.position.x) - p0.position.x) * (double(p1.position.y) - p0.position.y));
    if (4 * twiceArea * texel(p2) >= kTriangleProductLimit) {
      SDL_Vertex m01 = Midpoint(p0, p1), m12 = Midpoint(p1, p2), m20 = Midpoint(p2, p0);
      EmitTriangle(p0, m01, m20, texW, texH, true, depth + 1, out);
      EmitTriangle(m01, p1, m12, texW, texH, true, depth + 1, out);
      EmitTriangle(m20, m12, p2, texW, texH, true, depth + 1, out);
      EmitTriangle(m01, m12, m20, texW, texH, true, depth + 1, out);
      return;
    }
  }
  out.push_back(p0);
  out.push_back(p1);
  out.push_back(p2);
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, Uint32 frameFormat)
    : renderer_(renderer), frameFormat_(frameFormat) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
    softwareRenderer_ = std::strcmp(info.name, "software") == 0;
}

SceneDrawer::~SceneDrawer() {
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  for (auto& [handle, tex] : owned_) SDL_DestroyTexture(handle);
  for (auto& [key, board] : boards_)
    if (board.texture) SDL_DestroyTexture(board.texture);
  for (auto& [key, entry] : textCache_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : shapes_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

bool SceneDrawer::Owns(const Texture& tex) const {
  auto it = owned_.find(static_cast<SDL_Texture*>(tex.gpuHandle));
  return it != owned_.end() && it->second.texture == &tex;
}

void SceneDrawer::Upload(Texture& tex) {
  // Nothing to do now: Apply marked the texture, and Prepared takes its changed rows if and
  // when it is drawn. A painting shown only through its composed board is never copied.
  (void)tex;
}

void SceneDrawer::UploadRows(SDL_Texture* t, Owned* owned, const uint8_t* data, int w, int h, int bpp,
                             RowSpan rows) {
  rows.begin = std::max(rows.begin, 0);
  rows.end = std::min(rows.end, h);
  if (rows.empty()) return;
  const size_t pitch = static_cast<size_t>(w) * bpp;
  if (owned && softwareRenderer_ && bpp == 4) {
    if (owned->rowTranslucent.size() != static_cast<size_t>(h)) {
      owned->rowTranslucent = PageBuffer(static_cast<size_t>(h));
      owned->translucentRows = 0;
    }
    for (int y = rows.begin; y < rows.end; ++y) {
      const uint8_t translucent = RowOpaque(data + y * pitch, w) ? 0 : 1;
      owned->translucentRows += int{translucent} - int{owned->rowTranslucent[y]};
      owned->rowTranslucent[y] = translucent;
    }
  }
  // Picture buffers are page aligned, and so is every row of a 1024-pixel picture, which
  // keeps this copy on glibc's fast memcpy path.
  const SDL_Rect r{0, rows.begin, w, rows.count()};
  SDL_UpdateTexture(t, &r, data + rows.begin * pitch, static_cast<int>(pitch));
}

void SceneDrawer::Release(Texture& tex) {
  if (!Owns(tex)) return;
  auto* handle = static_cast<SDL_Texture*>(tex.gpuHandle);
  owned_.erase(handle);
  SDL_DestroyTexture(handle);
  tex.gpuHandle = nullptr;
  tex.gpuDirty = true;
}

SDL_Texture* SceneDrawer::Prepared(Texture& tex) {
  if (tex.width() <= 0 || tex.height() <= 0) return nullptr;
  const Texture& cpu = tex;  // reads must not mark every row as written
  if (!Owns(tex)) {
    bool rgba = tex.format() == TextureFormat::RGBA8;
    SDL_Texture* t = SDL_CreateTexture(renderer_, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING, tex.width(), tex.height());
    if (!t) {
      Log::Error("Upload: cannot create a " + std::to_string(tex.width()) + " x " +
                 std::to_string(tex.height()) + " texture: " + SDL_GetError());
      tex.gpuHandle = nullptr;
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // SDL starts textures with NONE
    Owned owned;
    owned.texture = &tex;
    owned_[t] = owned;
    tex.gpuHandle = t;
  }
  auto* t = static_cast<SDL_Texture*>(tex.gpuHandle);
  Owned& owned = owned_[t];
  if (owned.seen != tex.uploadCount() || tex.gpuDirty) {
    RowSpan rows = owned.seen < 0 ? RowSpan{0, tex.height()} : tex.ChangedRowsSince(owned.seen);
    UploadRows(t, &owned, cpu.rawData(), tex.width(), tex.height(), tex.bytesPerPixel(), rows);
    owned.seen = tex.uploadCount();
    tex.gpuDirty = false;
  }
  SDL_SetTextureScaleMode(t,
                          tex.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return t;
}

void SceneDrawer::NoteTexture(const Texture* tex) {
  Note(tex ? tex->id() : 0);
  if (!tex) return;
  Note(tex->filterMode);
  DrawnCall& call = record_->calls.back();
  if (call.textureCount < 2)
    call.textures[call.textureCount++] = {tex, tex->contentVersion(), tex->uploadCount()};
}

void SceneDrawer::DrawWorld(const Camera& camera) {
  struct Item {
    Renderer* renderer;
    const Mesh* mesh;
  };
  std::vector<Item> items;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!IsLive(o)) return;
    auto* filter = o.GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    for (auto& c : o.components())
      if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->enabled && r->material)
        items.push_back({r, filter->mesh.get()});
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
  std::vector<SDL_FPoint> screen;
  for (const Item& item : items) {
    screen.clear();
    for (const Vec3& v : item.mesh->vertices) {
      Vec2 p = camera.WorldToScreenPoint(v);
      screen.push_back({p.x, p.y});
    }
    const Material& m = *item.renderer->material;
    Rect bounds{};
    if (!screen.empty()) {
      float x0 = screen[0].x, y0 = screen[0].y, x1 = x0, y1 = y0;
      for (const SDL_FPoint& p : screen) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    if (recording()) {
      NoteCall(bounds);
      if (rendering_) {  // what maps changed rows to the screen (the redraw check needs none of it)
        DrawnCall& call = record_->calls.back();
        for (const SDL_FPoint& p : screen) call.screen.push_back({p.x, p.y});
        call.uv = item.mesh->uv;
        call.triangles = item.mesh->triangles;
        if (auto it = boards_.find(item.renderer->material.get()); it != boards_.end())
          it->second.lastUsed = frame_;
      }
      Note(m.shader);
      Note(m.color);
      NoteTexture(m.GetTexture("_MainTex").get());
      if (m.shader == Shader::Masked) NoteTexture(m.GetTexture("_MaskTex").get());
      Note(screen.size());
      record_->bytes.append(reinterpret_cast<const char*>(screen.data()), screen.size() * sizeof(SDL_FPoint));
      Note(item.mesh->uv.size());
      record_->bytes.append(reinterpret_cast<const char*>(item.mesh->uv.data()),
                            item.mesh->uv.size() * sizeof(Vec2));
      Note(item.mesh->triangles.size());
      record_->bytes.append(reinterpret_cast<const char*>(item.mesh->triangles.data()),
                            item.mesh->triangles.size() * sizeof(int));
      continue;
    }
    if (!Visible(bounds)) continue;
    if (m.shader == Shader::Masked && DrawBoard(screen, *item.mesh, item.renderer->material)) continue;
    DrawTriangles(screen, *item.mesh, m.GetTexture("_MainTex").get(), m.color);
    if (m.shader == Shader::Masked)
      if (TexturePtr mask = m.GetTexture("_MaskTex")) DrawTriangles(screen, *item.mesh, mask.get(), m.color);
  }
}

bool SceneDrawer::DrawBoard(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, const MaterialPtr& m) {
  TexturePtr main = m->GetTexture("_MainTex"), mask = m->GetTexture("_MaskTex");
  if (!BoardComposer::Fits(main.get(), mask.get())) return false;
  auto it = boards_.find(m.get());
  if (it != boards_.end() && it->second.material.expired()) {  // the address of a dead material
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    boards_.erase(it);
    it = boards_.end();
  }
  if (it == boards_.end()) {
    Board fresh;
    fresh.material = m;
    it = boards_.emplace(m.get(), std::move(fresh)).first;
  }
  Board& b = it->second;
  b.lastUsed = frame_;
  const SDL_Color tint = ToSdl(m->color);
  // Rows composed in a frame that could not use the board still owe their upload.
  b.unuploaded.Add(b.composer.Update(main, mask, {tint.r, tint.g, tint.b, tint.a}));
  if (!b.composer.exact()) return false;
  const int w = b.composer.width(), h = b.composer.height();
  int tw = 0, th = 0;
  if (b.texture && (SDL_QueryTexture(b.texture, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
    SDL_DestroyTexture(b.texture);
    b.texture = nullptr;
  }
  if (!b.texture) {
    b.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!b.texture) {
      Log::Error("Board: cannot create a " + std::to_string(w) + " x " + std::to_string(h) +
                 " texture: " + SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(b.texture, SDL_ScaleModeNearest);
    b.unuploaded = {0, h};
  }
  UploadRows(b.texture, nullptr, b.composer.pixels(), w, h, 4, b.unuploaded);
  b.unuploaded = {};
  DrawTexturedTriangles(screen, mesh, b.texture, w, h, true, colors::kWhite);  // the tint is composed in
  return true;
}

void SceneDrawer::EvictBoards() {
  for (auto it = boards_.begin(); it != boards_.end();)
    if (it->second.material.expired() || frame_ - it->second.lastUsed > kBoardKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = boards_.erase(it);
    } else {
      ++it;
    }
}

int64_t SceneDrawer::boardRowsComposed() const {
  int64_t n = 0;
  for (const auto& [key, b] : boards_) n += b.composer.rowsComposed();
  return n;
}

void SceneDrawer::DrawTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, Texture* tex,
                                ColorF tint) {
  SDL_Texture* t = tex ? Prepared(*tex) : nullptr;
  if (tex && !t) return;
  bool opaque = t && owned_[t].opaque();
  DrawTexturedTriangles(screen, mesh, t, tex ? tex->width() : 0, tex ? tex->height() : 0, opaque, tint);
}

void SceneDrawer::DrawTexturedTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh,
                                        SDL_Texture* t, int texW, int texH, bool opaque, ColorF tint) {
  if (t) {  // the tint travels in the vertex colours
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  bool hasUv = mesh.uv.size() == screen.size();
  int n = static_cast<int>(screen.size());
  SDL_Color color = ToSdl(tint);
  std::vector<SDL_Vertex> out;
  out.reserve(mesh.triangles.size());
  auto vertex = [&](int i) {
    SDL_FPoint uv = hasUv ? SDL_FPoint{mesh.uv[i].x, mesh.uv[i].y} : SDL_FPoint{0, 0};
    return SDL_Vertex{screen[i], color, uv};  // v = 0 is the first memory row: the picture's bottom
  };
  for (size_t k = 0; k + 2 < mesh.triangles.size(); k += 3) {
    int a = mesh.triangles[k], b = mesh.triangles[k + 1], c = mesh.triangles[k + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    EmitTriangle(vertex(a), vertex(b), vertex(c), static_cast<float>(texW), static_cast<float>(texH),
                 t && softwareRenderer_, 0, out);
  }
  if (out.empty()) return;
  if (t && softwareRenderer_) {
    // Opaque pictures drawn without blending look the same and draw about three times
    // faster in the software renderer (measured: 1280 x 720 quad, 20 ms against 6 ms).
    SDL_SetTextureBlendMode(t, opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // One call per triangle: given several triangles in one call, SDL 2.26's software path
    // left a pair of the split triangles undrawn (seen here, 1/16 of the screen white).
    for (size_t i = 0; i < out.size(); i += 3)
      SDL_RenderGeometry(renderer_, t, out.data() + i, 3, nullptr, 0);
    return;
  }
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // opacity is tracked for the software path only
  SDL_RenderGeometry(renderer_, t, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

}  // namespace platform::sdl
