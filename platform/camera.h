// Orthographic camera looking along +z. World y is up; screen y is down.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Camera : public Component {
 public:
  float orthographicSize = 360;  // half the view height in world units
  ColorF backgroundColor{1, 1, 1, 1};
  int depth = 0;
  bool enabled = true;  // a disabled camera is never main

  // The first enabled camera tagged main in the loaded scenes (nullptr when none).
  static Camera* main();
  bool isMain = true;

  // Screen point (pixels, top-left origin) to a ray starting on the camera plane.
  Ray ScreenPointToRay(Vec2 screen) const;
  // Screen point to world point at the given world z (x, y of the mapping).
  Vec3 ScreenToWorldPoint(Vec2 screen, float worldZ = 0) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // Pixels per world unit at the current screen size.
  float PixelsPerUnit() const;
};

// The current screen (window or off-screen surface) size in pixels.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);  // back ends, on creation and on resize
};

}  // namespace platform
