// The orthographic camera and the screen size.
#include "platform/camera.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/scene.h"

namespace platform {

namespace {
int screenWidth = 1280, screenHeight = 720;
}

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
// The minimum of 1 keeps PixelsPerUnit above zero, which ScreenToWorldPoint divides by.
void Screen::SetSize(int w, int h) {
  screenWidth = std::max(w, 1);
  screenHeight = std::max(h, 1);
}

Camera* Camera::main() {
  Camera* found = nullptr;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    // A return leaves only this callback, not the walk, so later objects are skipped by testing
    // `found`.
    if (found || !IsLive(o)) return;
    for (auto& c : o.components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled && cam->isMain) {
        found = cam;
        return;
      }
  });
  return found;
}

float Camera::PixelsPerUnit() const {
  // A height of 720 with size 180 gives 720 / 360 = 2; a size of zero or less falls back to 1.
  return orthographicSize > 0 ? static_cast<float>(Screen::height()) / (2 * orthographicSize) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float worldZ) const {
  Vec3 c = gameObject().WorldPosition();
  float unitsPerPixel = 1.0f / PixelsPerUnit();
  // At 1280x720, one pixel per unit and the camera at the origin, screen (0, 0) maps to (-640,
  // 360).
  return {c.x + (screen.x - Screen::width() * 0.5f) * unitsPerPixel,
          c.y - (screen.y - Screen::height() * 0.5f) * unitsPerPixel, worldZ};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Vec3 origin = ScreenToWorldPoint(screen, gameObject().WorldPosition().z);
  return {origin, {0, 0, 1}};
}

// Inverse of ScreenToWorldPoint in x and y, so change both together; world.z is ignored.
Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 c = gameObject().WorldPosition();
  float ppu = PixelsPerUnit();
  return {(world.x - c.x) * ppu + Screen::width() * 0.5f, Screen::height() * 0.5f - (world.y - c.y) * ppu};
}

}  // namespace platform
