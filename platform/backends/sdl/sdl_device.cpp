// The windowed back end: a resizable SDL window, its renderer, and mouse and touch input.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backends/sdl/sdl_draw.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace platform {

namespace {

class SdlDevice : public Device {
 public:
  SdlDevice(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), renderer_(renderer), drawer_(std::make_unique<sdl::SceneDrawer>(renderer)) {
    UpdateScreenSize();
  }
  ~SdlDevice() override {
    if (CurrentDevice() == this) SetCurrentDevice(nullptr);  // textures dying later must not call in
    drawer_.reset();                                         // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool PollEvents() override;
  void Upload(Texture& tex) override { drawer_->Upload(tex); }
  void Release(Texture& tex) override { drawer_->Release(tex); }
  void Render() override {
    drawer_->Render();
    unpresented_ = true;
    captured_ = false;
    repaint_ = false;
  }
  // A GPU read stalls the pipeline, so a window's frame is read only when asked for,
  // between Render and Present (where end-of-frame tasks run). After Present only a copy
  // taken before it is available.
  bool ReadScreen(std::vector<uint8_t>& rgb, int& width, int& height) override {
    if (unpresented_ && !captured_) captured_ = drawer_->CaptureFrame();
    if (!captured_) return false;  // the caller may Render again and read that
    return drawer_->CopyFrame(rgb, width, height);
  }
  void Present() override {
    SDL_RenderPresent(renderer_);
    unpresented_ = false;
  }
  bool headless() const override { return false; }
  std::string RendererName() const override {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
  }
  bool NeedsRender() override { return repaint_ || drawer_->Changed(); }
  void WaitForEvents(double seconds) override {
    // SDL 2.26 sleeps in the X11 (or Wayland) connection here rather than polling, as long
    // as no joystick or sensor subsystem is open. A null event leaves the event queued.
    const int ms = static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000));
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
  }

 private:
  void UpdateScreenSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    Screen::SetSize(w, h);
  }
  // Window coordinates to renderer pixels (they differ on high-density displays).
  Vec2 ToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return {x * Screen::width() / std::max(ww, 1), y * Screen::height() / std::max(wh, 1)};
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<sdl::SceneDrawer> drawer_;
  bool quit_ = false, unpresented_ = false, captured_ = false;
  bool repaint_ = true;  // the window's picture was lost (shown, exposed, resized)
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;  // the first finger down drives the pointer
};

// Letters, the brackets and Escape, by the character of the keyboard layout in use.
void FeedKey(const SDL_Keysym& k) {
  Key key = Key::None;
  if ((k.sym >= SDLK_a && k.sym <= SDLK_z) || k.sym == SDLK_LEFTBRACKET || k.sym == SDLK_RIGHTBRACKET ||
      k.sym == SDLK_ESCAPE)
    key = static_cast<Key>(k.sym);  // SDL's key codes for these are their characters
  Input::FeedKey(key, {(k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_SHIFT) != 0});
}

bool SdlDevice::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          repaint_ = true;
        break;

      // Touches also arrive as synthetic mouse events (SDL_TOUCH_MOUSEID); the finger
      // events below handle them, so those are skipped.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Input::FeedButton(e.type == SDL_MOUSEBUTTONDOWN, ToPixels(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) FeedKey(e.key.keysym);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::FeedMove(ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates are fractions of the window.
        Vec2 p{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
          Input::FeedButton(true, p);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
          if (e.type == SDL_FINGERMOTION) {
            Input::FeedMove(p);
          } else if (e.type == SDL_FINGERUP) {
            fingerDown_ = false;
            Input::FeedButton(false, p);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return !quit_;
}

}  // namespace

std::unique_ptr<Device> CreateSdlDevice(const DeviceConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("SDL device: no video: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        config.width, config.height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    Log::Error(std::string("SDL device: no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // COLORING_RENDERER=software pins SDL's software renderer, whose pixels match the
  // headless device's exactly (GPU renderers differ slightly).
  const char* wanted = std::getenv("COLORING_RENDERER");
  bool software = wanted && std::strcmp(wanted, "software") == 0;
  Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = nullptr;
  if (!software) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("SDL device: no renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlDevice>(window, renderer);
}

}  // namespace platform
