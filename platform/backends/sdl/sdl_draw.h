// The drawing routine both back ends share: one SDL_Renderer (a window's, or a software
// renderer over an off-screen surface) draws the loaded scenes the same way.
//
// The frame is kept in a target texture between frames and copied to the renderer's
// target each frame; a frame redraws only the rectangle where its draw calls' inputs differ
// from the last frame's (see frame_damage.h), clipped, and keeps the rest. The software
// renderer draws every kind of call here to the same pixels clipped or not, so the kept
// frame is the frame a full redraw gives (tests/render/partial_redraw_test.cpp).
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
#include "platform/frame_damage.h"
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
  // `frameFormat`: the pixel format of the renderer's own target, which the kept frame
  // takes so that blending gives what drawing there directly gave.
  SceneDrawer(SDL_Renderer* renderer, Uint32 frameFormat);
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
  // Reads the frame into the frame copy (RGB, top row first): the rows redrawn since the
  // last capture.
  bool CaptureFrame();
  // The kept frame is gone (a GPU renderer lost its target textures): the next Render
  // draws everything.
  void ForgetFrame() { frameKept_ = false; }
  bool CopyFrame(std::vector<uint8_t>& rgb, int& width, int& height) const;

  int64_t frame() const { return frame_; }
  // Board rows composed since the drawer was made (tests and benchmarks).
  int64_t boardRowsComposed() const;
  // The pixels the last Render redrew (tests and benchmarks).
  PixelRect lastRedrawn() const { return lastRedrawn_; }

 private:
  // While recording (see Changed) every draw call notes the inputs it would draw from and
  // returns without drawing; a new kind of draw call must do the same (see DrawImage), or
  // changes to what it draws would wait for some other change to be shown.
  bool recording() const { return record_ != nullptr; }
  template <class T>
  void Note(const T& value) {
    record_->bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void NoteText(const std::string& text) {
    Note(text.size());
    record_->bytes.append(text);
  }
  void NoteTexture(const Texture* tex);
  // Starts the notes of a draw call that touches at most `bounds` (screen pixels).
  void NoteCall(const Rect& bounds);
  FrameNotes Record();  // the notes of the current scene

  // ---- the kept frame (sdl_frame.cpp)
  bool KeepFrame(int w, int h);  // makes the target texture; false: draw straight to the screen
  void DrawScene(const PixelRect* clip);
  // While part of the frame is redrawn: whether a call touching `bounds` reaches it. Every
  // draw call notes its bounds (NoteCall) when recording and skips itself when not Visible;
  // one that sets its own clip rectangle intersects it with *clip_ and puts *clip_ back.
  bool Visible(const Rect& bounds) const { return !clip_ || Overlaps(bounds, *clip_); }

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

  // ---- pre-rasterised shapes (sdl_shape_cache.cpp)
  // Recording within Render: a rounded rectangle (FillRoundedRect's arguments) is on screen.
  void NoteShape(const Rect& r, float radius, SDL_Color c);
  // Draws the fan `v`, `idx` of that rectangle from its cached picture; false: draw it.
  bool DrawCachedShape(const Rect& r, float radius, SDL_Color c, const std::vector<SDL_Vertex>& v,
                       const std::vector<int>& idx);
  void EvictShapes();
  void EvictText();

  SDL_Renderer* renderer_;
  bool softwareRenderer_ = false;
  FrameNotes* record_ = nullptr;  // set while recording
  FrameNotes drawn_;              // the notes of the last Render
  int64_t frame_ = 0;

  Uint32 frameFormat_;
  SDL_Texture* frameTexture_ = nullptr;
  bool frameKept_ = false;           // frameTexture_ shows what drawn_ describes
  const PixelRect* clip_ = nullptr;  // set while redrawing part of the frame
  PixelRect lastRedrawn_;
  PixelRect uncaptured_;  // redrawn since the last capture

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
  const TextEntry& RenderedText(TextKey key);  // from the cache, rendered on a miss

  // The recording pass is Render's: it also notes what only drawing needs (the meshes that
  // map changed rows, the boards and shapes on screen).
  bool rendering_ = false;
  struct ShapeKey {
    float x, y, w, h, radius;
    uint8_t r, g, b, a;
    auto Tie() const { return std::tie(x, y, w, h, radius, r, g, b, a); }
    bool operator<(const ShapeKey& o) const { return Tie() < o.Tie(); }
  };
  struct ShapeEntry {
    SDL_Texture* texture = nullptr;  // made once the shape stays put for a second frame
    int64_t firstSeen = 0, lastSeen = 0;
  };
  std::map<ShapeKey, ShapeEntry> shapes_;
  bool shapeErrorLogged_ = false;
};

}  // namespace sdl
}  // namespace platform
