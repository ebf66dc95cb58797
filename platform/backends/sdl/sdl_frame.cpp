// The shared drawing routine: the frame kept between frames, what a frame redraws of it,
// the redraw check and frame capture.
#include <algorithm>

#include "platform/backends/sdl/sdl_draw.h"
#include "platform/camera.h"
#include "platform/log.h"

namespace platform::sdl {

namespace {

// Values outside 0 to 1 are clamped, and the added 0.5 makes the cast round to nearest: 0.5 gives
// 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// White stands in when there is no main camera. The camera's alpha is ignored, so the backdrop is
// opaque.
SDL_Color Background() {
  const Camera* camera = Camera::main();
  const ColorF c = camera ? camera->backgroundColor : colors::kWhite;
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

void SceneDrawer::Render() {
  ++frame_;  // before the notes: the recording pass marks the boards in use
  rendering_ = true;
  // The same scene walk as drawing, but with record_ set, so the draw methods take notes instead.
  // rendering_ is true only here: NoteShape ignores the walk that Changed() makes.
  FrameNotes now = Record();
  rendering_ = false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PixelRect screen{0, 0, w, h};
  if (!KeepFrame(w, h)) {  // no target textures: everything, straight to the screen
    drawn_ = std::move(now);
    DrawScene(nullptr);
    lastRedrawn_ = uncaptured_ = screen;
  } else {
    Damage damage = frameKept_ ? FindDamage(drawn_, now, w, h) : Damage{true, {}};
    // Only after FindDamage, which needs the previous frame's notes to compare with.
    drawn_ = std::move(now);
    SDL_SetRenderTarget(renderer_, frameTexture_);
    if (damage.everything || damage.rect == screen) {
      DrawScene(nullptr);
      lastRedrawn_ = screen;
    } else {
      // An empty rectangle means nothing changed: no drawing, but the kept frame is still copied
      // to the screen below.
      if (!damage.rect.empty()) DrawScene(&damage.rect);
      lastRedrawn_ = damage.rect;
    }
    frameKept_ = true;
    // Adds up over frames until a capture succeeds, so frames nobody captured are not lost to the
    // next one.
    uncaptured_ = Union(uncaptured_, lastRedrawn_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  }
  // Eviction comes last, when everything this frame used already carries the current frame number.
  EvictText();
  EvictBoards();
  EvictShapes();
}

bool SceneDrawer::KeepFrame(int w, int h) {
  int tw = 0, th = 0;
  if (frameTexture_ &&
      (SDL_QueryTexture(frameTexture_, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
    SDL_DestroyTexture(frameTexture_);
    frameTexture_ = nullptr;
  }
  if (!frameTexture_ && w > 0 && h > 0) {
    // A new texture holds no earlier picture, so the next redraw must cover everything.
    frameKept_ = false;
    frameTexture_ = SDL_CreateTexture(renderer_, frameFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frameTexture_)  // a GPU renderer without targets in that format
      frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frameTexture_) return false;
    SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);  // a plain copy to the screen
  }
  return frameTexture_ != nullptr;
}

void SceneDrawer::DrawScene(const PixelRect* clip) {
  const SDL_Color bg = Background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  if (clip) {
    const SDL_Rect r = ToSdl(*clip);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_RenderFillRect(renderer_, &r);  // SDL_RenderClear ignores the clip rectangle
  } else {
    SDL_RenderClear(renderer_);
  }
  // SetClip keeps widget masks inside this rectangle and returns to it when a mask ends. It is the
  // caller's object, so the pointer is cleared before returning.
  clip_ = clip;
  if (Camera* camera = Camera::main()) DrawWorld(*camera);
  DrawWidgets();
  clip_ = nullptr;
  if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Draws nothing itself; before the first Render() there are no notes to compare, so the answer is
// yes.
bool SceneDrawer::Changed() {
  if (frame_ == 0) return true;
  FrameNotes now = Record();
  if (!now.SameAs(drawn_)) return true;
  drawn_.TakeUploadCounts(now);
  return false;
}

FrameNotes SceneDrawer::Record() {
  FrameNotes notes;
  notes.bytes.reserve(drawn_.bytes.size());
  notes.calls.reserve(drawn_.calls.size());
  record_ = &notes;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  Note(w);
  Note(h);
  Note(Background());
  // Bytes up to here belong to no draw call: output size and background concern the whole frame.
  notes.headerEnd = notes.bytes.size();
  if (Camera* camera = Camera::main()) DrawWorld(*camera);
  DrawWidgets();
  // NoteCall closes only the call before it, so the last one is closed here.
  if (!notes.calls.empty()) notes.calls.back().end = notes.bytes.size();
  record_ = nullptr;
  return notes;
}

// A call's bytes run until the next call begins: calls begun at 40 and 72 make the first one 40 to
// 72.
void SceneDrawer::NoteCall(const Rect& bounds) {
  if (!record_->calls.empty()) record_->calls.back().end = record_->bytes.size();
  DrawnCall& call = record_->calls.emplace_back();
  call.begin = record_->bytes.size();
  call.bounds = bounds;
}

bool SceneDrawer::CaptureFrame() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  const PixelRect screen{0, 0, w, h};
  // The old copy is no base for a partial read if its row length differs or no kept frame backs
  // it.
  if (frameW_ != w || frameH_ != h || !frameKept_) uncaptured_ = screen;
  frameRgb_.resize(static_cast<size_t>(w) * h * 3);
  const SDL_Rect r = ToSdl(uncaptured_);
  int read = 0;
  if (!uncaptured_.empty()) {
    if (frameKept_) SDL_SetRenderTarget(renderer_, frameTexture_);
    // Writes the changed part into place within the full picture: with w = 100, x = 10, y = 2 it
    // starts at byte (200 + 10) * 3 = 630, and rows are 300 bytes apart.
    read = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB24,
                                frameRgb_.data() + (static_cast<size_t>(r.y) * w + r.x) * 3, w * 3);
    if (frameKept_) SDL_SetRenderTarget(renderer_, nullptr);
  }
  if (read != 0) {
    Log::Error(std::string("ReadScreen: ") + SDL_GetError());
    // An empty copy makes CopyFrame return false, and the zero size forces a full read next time.
    frameRgb_.clear();
    frameW_ = frameH_ = 0;
    return false;
  }
  frameW_ = w;
  frameH_ = h;
  uncaptured_ = {};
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
