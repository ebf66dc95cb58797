// "PaintScene", built in code.
#pragma once

#include <functional>
#include <optional>

#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace app {

void BuildPaintScene(platform::Scene& scene);

// Where the board goes on a screen of this size: below the top bar, beside the tool column
// and its panels (landscape) or above the rows of tools (portrait), keeping the picture's
// aspect ratio (app/paint_layout.h).
platform::Rect BoardScreenRect(int screenW, int screenH, int pictureW, int pictureH);

// The screen point over the centre of picture pixel (x, y) (x right, y up from the bottom
// row), through the board's quad and the main camera; nullopt without a quad or a camera.
std::optional<platform::Vec2> PictureToScreen(const ColoringBookManager& canvas, float x, float y);

// Places the board's four corner markers (and the camera) from the screen size, and again
// whenever the window is resized, rebuilding the board quad so the picture stays whole.
class BoardLayout : public platform::Behaviour {
 public:
  platform::Camera* camera = nullptr;
  int pictureW = 1024, pictureH = 576;
  void Place();
  void Update() override;

 private:
  int placedW_ = -1, placedH_ = -1;
};

// A button action that must be pressed twice within a few seconds; the first press shows
// `hint` until then.
class ConfirmTap : public platform::Behaviour {
 public:
  std::function<void()> action;
  platform::GameObject* hint = nullptr;
  void Press();
  void Update() override;
  // Seconds since the first press while waiting for the second, else a negative number.
  double ArmedFor() const;

 private:
  double armedAt_ = -1;
};

// How the clear button asks, for a child who cannot read the hint: while `confirm` waits
// for the second press, the button turns a strong red, its trash can shakes for a moment,
// and a big tick beneath it (which confirms too) pulses.
class ClearConfirmLook : public platform::Behaviour {
 public:
  const ConfirmTap* confirm = nullptr;
  platform::Graphic* plate = nullptr;  // the clear button's plate
  platform::UiRect* icon = nullptr;    // its trash can
  platform::GameObject* tick = nullptr;
  ColorF rest{};
  void Update() override;
};

}  // namespace app
