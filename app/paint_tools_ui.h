// The painting screen's tool controls: the tool column, the colour, sticker and pattern
// panels of the tool menu, the size row with the colour indicator, and the behaviours that
// keep them placed and marked. Built by BuildPaintScene (app/paint_scene.cpp).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "app/ui_kit.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "shell/main_manager.h"

namespace app {

// The tools of the column, in its order; the eraser is a pencil in palette entry 2.
enum class ToolButton { Pencil, Marker, Spray, Eraser, Sticker, Pattern, Magic, Bucket };
inline constexpr int kToolButtons = 8;

// The palette (entry 2 is the eraser's white), the brush sizes (entry 2 the start size,
// entry 3 the pencil's) and the themes (the scene's background colours).
std::vector<Rgba> PaintPalette();
std::vector<int32_t> PaintBrushSizes();
std::vector<ColorF> PaintThemes();

// A listener that plays the click sound before `action`.
std::function<void()> WithClick(MainManager* menu, std::function<void()> action);

// Builds the tool column, the panels and the size row under the interface root `ui`, binds
// them to `canvas` and `menu`, and adds the behaviours below to `ui`.
void BuildToolControls(platform::GameObject& ui, ColoringBookManager& canvas, MainManager& menu);

// Places the tool column, the panels and the size row for the screen's orientation (beside
// the board in landscape, in rows beneath it in portrait), again whenever the size changes.
class PaintToolsLayout : public platform::Behaviour {
 public:
  ColoringBookManager* canvas = nullptr;
  platform::UiRect* strip = nullptr;         // the tool column / row
  platform::UiRect* stripBacking = nullptr;  // the whole column, the bucket's slot included
  platform::UiRect* panels = nullptr;        // holds the three panels
  platform::UiRect* sizeRow = nullptr;
  std::array<platform::UiRect*, kToolButtons> tools{};
  struct Grid {
    platform::UiRect* panel = nullptr;
    std::vector<platform::UiRect*> items;
  };
  std::vector<Grid> grids;  // each panel with its items
  void Update() override;

 private:
  int placedW_ = -1, placedH_ = -1;
  void Place(int w, int h);
};

// Marks what is chosen: a ring around the current tool, the bucket switch's on or off look
// and the tool it belongs to, the chosen swatch, sticker and pattern, and the paint colour
// on the brush-size dots. Follows the canvas every frame, so handlers called from anywhere
// (keys, the script driver) show too.
class SelectionMarks : public platform::Behaviour {
 public:
  ColoringBookManager* canvas = nullptr;
  std::array<platform::UiRect*, kToolButtons> tools{};
  platform::UiRect* toolRing = nullptr;
  struct BucketSwitch {
    platform::Image* face = nullptr;  // pale while off, bright while on
    PressShade* shade = nullptr;      // the face's colour at rest
    platform::Image* track = nullptr;
    platform::UiRect* knob = nullptr;  // left while off, right while on
    platform::Image* owner = nullptr;  // badge in the colour of the tool it belongs to
    platform::Image* ownerIcon = nullptr;
  } bucket;
  std::vector<platform::Image*> sizeDots;  // in the order of canvas->brushesSize
  std::vector<platform::UiRect*> swatches, stickers, patterns;
  platform::UiRect* swatchRing = nullptr;
  platform::UiRect* stickerRing = nullptr;
  platform::UiRect* patternRing = nullptr;
  void Update() override;

  static ToolButton CurrentTool(const ColoringBookManager& canvas);
};

// The keyboard: Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo, [ and ] the previous and next
// brush size, Escape home. Each presses the matching button, sound and all.
class PaintShortcuts : public platform::Behaviour {
 public:
  ColoringBookManager* canvas = nullptr;
  platform::Button* home = nullptr;
  platform::Button* undo = nullptr;
  platform::Button* redo = nullptr;
  std::vector<platform::Button*> sizes;  // in the order of canvas->brushesSize
  // A panel over the canvas (the screenshot preview): while it shows, Escape closes it
  // through `modalClose` and the other keys leave the canvas alone.
  platform::GameObject* modal = nullptr;
  platform::Button* modalClose = nullptr;
  void Update() override;
};

// The scene's background is the theme the "Theme" preference names, among canvas->themes.
class ThemeBackground : public platform::Behaviour {
 public:
  ColoringBookManager* canvas = nullptr;
  platform::Camera* camera = nullptr;
  void Start() override { Apply(); }
  void Apply();
};

// Slides its object in from `from` (reference pixels) each time it becomes active.
class SlideIn : public platform::Behaviour {
 public:
  platform::Vec2 from{-48, 0};
  float seconds = 0.18f;
  void Update() override;

 private:
  int64_t lastFrame_ = -2;
  double startedAt_ = 0;
};

}  // namespace app
