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

bool IsOpaque(const Texture& tex) {
  if (tex.format() == TextureFormat::RGB8) return true;
  const uint8_t* p = tex.rawData();
  uint8_t all = 255;
  for (size_t i = 3; i < tex.byteSize(); i += 4) all &= p[i];
  return all == 255;
}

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

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
    softwareRenderer_ = std::strcmp(info.name, "software") == 0;
}

SceneDrawer::~SceneDrawer() {
  for (auto& [handle, tex] : owned_) SDL_DestroyTexture(handle);
  for (auto& [key, entry] : textCache_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

bool SceneDrawer::Owns(const Texture& tex) const {
  auto it = owned_.find(static_cast<SDL_Texture*>(tex.gpuHandle));
  return it != owned_.end() && it->second.texture == &tex;
}

void SceneDrawer::Upload(Texture& tex) {
  if (tex.width() <= 0 || tex.height() <= 0) return;
  if (!Owns(tex)) {
    bool rgba = tex.format() == TextureFormat::RGBA8;
    SDL_Texture* t = SDL_CreateTexture(renderer_, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING, tex.width(), tex.height());
    if (!t) {
      Log::Error("Upload: cannot create a " + std::to_string(tex.width()) + " x " +
                 std::to_string(tex.height()) + " texture: " + SDL_GetError());
      tex.gpuHandle = nullptr;
      return;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // SDL starts textures with NONE
    owned_[t] = {&tex, false};
    tex.gpuHandle = t;
  }
  auto* handle = static_cast<SDL_Texture*>(tex.gpuHandle);
  if (softwareRenderer_) owned_[handle].opaque = IsOpaque(tex);
  // The CPU copy is page aligned, which keeps this copy on glibc's fast memcpy path.
  SDL_UpdateTexture(handle, nullptr, tex.rawData(), tex.width() * tex.bytesPerPixel());
  tex.gpuDirty = false;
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
  if (!Owns(tex) || tex.gpuDirty) Upload(tex);
  if (!Owns(tex)) return nullptr;
  auto* t = static_cast<SDL_Texture*>(tex.gpuHandle);
  SDL_SetTextureScaleMode(t,
                          tex.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return t;
}

void SceneDrawer::Render() {
  ++frame_;
  Camera* camera = Camera::main();
  SDL_Color bg = ToSdl(camera ? camera->backgroundColor : colors::kWhite);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  if (camera) DrawWorld(*camera);
  DrawWidgets();
  EvictText();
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
    DrawTriangles(screen, *item.mesh, m.GetTexture("_MainTex").get(), m.color);
    if (m.shader == Shader::Masked)
      if (TexturePtr mask = m.GetTexture("_MaskTex")) DrawTriangles(screen, *item.mesh, mask.get(), m.color);
  }
}

void SceneDrawer::DrawTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, Texture* tex,
                                ColorF tint) {
  SDL_Texture* t = tex ? Prepared(*tex) : nullptr;
  if (tex && !t) return;
  if (t) {  // the tint travels in the vertex colours
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  float texW = tex ? static_cast<float>(tex->width()) : 0, texH = tex ? static_cast<float>(tex->height()) : 0;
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
    EmitTriangle(vertex(a), vertex(b), vertex(c), texW, texH, t && softwareRenderer_, 0, out);
  }
  if (out.empty()) return;
  if (t && softwareRenderer_) {
    // Opaque pictures drawn without blending look the same and draw about three times
    // faster in the software renderer (measured: 1280 x 720 quad, 20 ms against 6 ms).
    bool opaque = owned_[t].opaque && color.a == 255;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // One call per triangle: given several triangles in one call, SDL 2.26's software path
    // left a pair of the split triangles undrawn (seen here, 1/16 of the screen white).
    for (size_t i = 0; i < out.size(); i += 3)
      SDL_RenderGeometry(renderer_, t, out.data() + i, 3, nullptr, 0);
    return;
  }
  SDL_RenderGeometry(renderer_, t, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

bool SceneDrawer::CaptureFrame() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  frameRgb_.resize(static_cast<size_t>(w) * h * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, frameRgb_.data(), w * 3) != 0) {
    Log::Error(std::string("ReadScreen: ") + SDL_GetError());
    frameRgb_.clear();
    frameW_ = frameH_ = 0;
    return false;
  }
  frameW_ = w;
  frameH_ = h;
  return true;
}

bool SceneDrawer::CopyFrame(std::vector<uint8_t>& rgb, int& width, int& height) const {
  if (frameRgb_.empty()) return false;
  rgb = frameRgb_;
  width = frameW_;
  height = frameH_;
  return true;
}

}  // namespace platform::sdl
