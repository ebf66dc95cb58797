// The drawing routine both back ends share: one SDL_Renderer (a window's, or a software
// renderer over an off-screen surface) draws the loaded scenes the same way.
//
// Call order per frame: Render(), then CaptureFrame() if the frame is wanted, before the
// owner presents it. Upload/Release serve the device's texture calls. Destroy the drawer
// before its renderer.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace platform {

class GameObject;
class Graphic;
class Image;
class Mesh;
class ParticleEffect;
class Text;
class Camera;

namespace sdl {

class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  void Upload(Texture& tex);
  void Release(Texture& tex);

  // Camera background, world renderers by sortingOrder, then the widget trees.
  void Render();
  // Reads the renderer's target into the frame copy (RGB, top row first).
  bool CaptureFrame();
  bool CopyFrame(std::vector<uint8_t>& rgb, int& width, int& height) const;

  int64_t frame() const { return frame_; }

 private:
  // ---- world (sdl_draw.cpp)
  SDL_Texture* Prepared(Texture& tex);
  bool Owns(const Texture& tex) const;
  void DrawWorld(const Camera& camera);
  void DrawTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, Texture* tex, ColorF tint);

  // ---- widgets and text (sdl_widgets.cpp)
  void DrawWidgets();
  // `scale`: screen pixels per reference pixel of the object's parent (for corner radii and
  // font sizes); `alpha`: the product of the CanvasGroups above; `clip`: the RectMasks' common
  // rectangle, nullptr when none.
  void DrawWidgetTree(GameObject& object, const std::map<const Graphic*, ColorF>& tints, float scale,
                      float alpha, const Rect* clip);
  void SetClip(const Rect* clip);
  void DrawParticles(const ParticleEffect& effect, float scale, float alpha);
  void DrawImage(const Image& image, ColorF color, float scale);
  void DrawText(const Text& text, ColorF color, float scale);
  void FillRoundedRect(const Rect& r, float radius, ColorF color);
  TTF_Font* Font(bool bold, int pixelSize);
  void EvictText();

  SDL_Renderer* renderer_;
  bool softwareRenderer_ = false;
  int64_t frame_ = 0;

  // GPU copies made here, with the texture each was made for. The texture pointer is only
  // compared, never followed: a texture may die while no device is current, and a handle
  // left on a texture by an earlier device must not be taken for one of ours.
  struct Owned {
    const Texture* texture = nullptr;
    bool opaque = false;  // every alpha 255 at the last upload (software renderer only)
  };
  std::unordered_map<SDL_Texture*, Owned> owned_;

  std::vector<uint8_t> frameRgb_;
  int frameW_ = 0, frameH_ = 0;

  bool ttfStarted_ = false, fontMissingLogged_ = false;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;  // nullptr: could not open
  struct TextKey {
    std::string text;
    int size, wrapWidth, align;
    bool bold;
    uint8_t r, g, b;
    auto Tie() const { return std::tie(text, size, wrapWidth, align, bold, r, g, b); }
    bool operator<(const TextKey& o) const { return Tie() < o.Tie(); }
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int64_t lastUsed = 0;
  };
  std::map<TextKey, TextEntry> textCache_;
};

}  // namespace sdl
}  // namespace platform
