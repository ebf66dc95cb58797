// The off-screen back end: SDL's software renderer drawing into an RGBA surface. It needs
// no display and no video driver; pointer input comes from the script driver or the tests.
#include <SDL2/SDL.h>

#include <memory>

#include "platform/backends/sdl/sdl_draw.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/log.h"

namespace platform {

namespace {

class HeadlessDevice : public Device {
 public:
  HeadlessDevice(SDL_Surface* surface, SDL_Renderer* renderer)
      : surface_(surface), renderer_(renderer), drawer_(std::make_unique<sdl::SceneDrawer>(renderer)) {}
  ~HeadlessDevice() override {
    if (CurrentDevice() == this) SetCurrentDevice(nullptr);  // textures dying later must not call in
    drawer_.reset();                                         // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  bool PollEvents() override { return true; }
  void Upload(Texture& tex) override { drawer_->Upload(tex); }
  void Release(Texture& tex) override { drawer_->Release(tex); }
  void Render() override {
    drawer_->Render();
    drawer_->CaptureFrame();  // a software read costs well under a millisecond at 720p
  }
  bool ReadScreen(std::vector<uint8_t>& rgb, int& width, int& height) override {
    return drawer_->CopyFrame(rgb, width, height);
  }
  void Present() override { SDL_RenderPresent(renderer_); }
  bool headless() const override { return true; }
  bool NeedsRender() override { return drawer_->Changed(); }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<sdl::SceneDrawer> drawer_;
};

}  // namespace

std::unique_ptr<Device> CreateHeadlessDevice(const DeviceConfig& config) {
  if (config.width <= 0 || config.height <= 0) {
    Log::Error("Headless device: bad size " + std::to_string(config.width) + " x " +
               std::to_string(config.height));
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("Headless device: no surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("Headless device: no software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  Screen::SetSize(config.width, config.height);
  return std::make_unique<HeadlessDevice>(surface, renderer);
}

}  // namespace platform
