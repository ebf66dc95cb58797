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
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/board_compose.h"
#include "platform/bytes.h"
#include "platform/color.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace platform {

class GameObject;
class Graphic;
class Image;
class Material;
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

  // Apply() was called: the GPU copy takes the changed rows when the texture is next drawn.
  void Upload(Texture& tex);
  void Release(Texture& tex);

  // Camera background, world renderers by sortingOrder, then the widget trees.
  void Render();
  // Whether Render would draw anything other than what the last Render drew. It walks the
  // scene as Render does, noting every input of every draw call (rectangles, colours,
  // texts, sprites, texture contents by version, projected vertices) instead of drawing, and
  // compares the notes with those of the last Render: a field assigned anywhere is seen.
  bool Changed();
  // Reads the renderer's target into the frame copy (RGB, top row first).
  bool CaptureFrame();
  bool CopyFrame(std::vector<uint8_t>& rgb, int& width, int& height) const;

  int64_t frame() const { return frame_; }
  // Board rows composed since the drawer was made (tests and benchmarks).
  int64_t boardRowsComposed() const;

 private:
  // While recording (see Changed) every draw call notes the inputs it would draw from and
  // returns without drawing; a new kind of draw call must do the same (see DrawImage), or
  // changes to what it draws would wait for some other change to be shown.
  bool recording() const { return record_ != nullptr; }
  template <class T>
  void Note(const T& value) {
    record_->append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void NoteText(const std::string& text) {
    Note(text.size());
    record_->append(text);
  }
  void NoteTexture(const Texture* tex);
  std::string Record();  // the notes of the current scene

  // ---- world (sdl_draw.cpp)
  struct Owned;
  SDL_Texture* Prepared(Texture& tex);
  bool Owns(const Texture& tex) const;
  void UploadRows(SDL_Texture* t, Owned* owned, const uint8_t* data, int w, int h, int bpp, RowSpan rows);
  void DrawWorld(const Camera& camera);
  // A Masked material through its composed board; false when the board cannot stand in for
  // the two layers (the caller draws them).
  bool DrawBoard(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, const std::shared_ptr<Material>& m);
  void EvictBoards();
  void DrawTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, Texture* tex, ColorF tint);
  void DrawTexturedTriangles(const std::vector<SDL_FPoint>& screen, const Mesh& mesh, SDL_Texture* t,
                             int texW, int texH, bool opaque, ColorF tint);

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
  std::string* record_ = nullptr;  // set while recording
  std::string drawn_;              // the notes of the last Render
  int64_t frame_ = 0;

  // GPU copies made here, with the texture each was made for. The texture pointer is only
  // compared, never followed: a texture may die while no device is current, and a handle
  // left on a texture by an earlier device must not be taken for one of ours.
  struct Owned {
    const Texture* texture = nullptr;
    int64_t seen = -1;  // the texture's uploadCount() when its rows were last taken
    // Software renderer only: rows holding a pixel with alpha under 255, so that an upload of
    // a few rows keeps the texture's opacity known without scanning all of it.
    PageBuffer rowTranslucent;
    int translucentRows = 0;
    bool opaque() const { return translucentRows == 0; }
  };
  std::unordered_map<SDL_Texture*, Owned> owned_;

  // Composed boards of Masked materials, by material (see board_compose.h).
  struct Board {
    std::weak_ptr<const Material> material;  // a new material at a freed one's address is not it
    BoardComposer composer;
    SDL_Texture* texture = nullptr;
    RowSpan unuploaded;  // composed rows not yet copied to `texture`
    int64_t lastUsed = 0;
  };
  std::unordered_map<const Material*, Board> boards_;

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
