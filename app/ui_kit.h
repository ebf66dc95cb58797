// Building blocks for scenes made in code: the interface root, rounded icon buttons, labels.
#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace app {

namespace palette {
inline constexpr ColorF kSky{0.82f, 0.93f, 1.0f, 1};
inline constexpr ColorF kCream{1.0f, 0.97f, 0.88f, 1};
inline constexpr ColorF kBar{1.0f, 1.0f, 1.0f, 0.92f};
inline constexpr ColorF kCoral{1.0f, 0.45f, 0.42f, 1};
inline constexpr ColorF kSun{1.0f, 0.76f, 0.2f, 1};
inline constexpr ColorF kLeaf{0.36f, 0.78f, 0.45f, 1};
inline constexpr ColorF kSea{0.25f, 0.6f, 0.95f, 1};
inline constexpr ColorF kGrape{0.6f, 0.45f, 0.9f, 1};
inline constexpr ColorF kInk{0.2f, 0.22f, 0.3f, 1};
}  // namespace palette

// The interface scale of a screen: the reference 1280 x 720 layout fitted inside it, so that
// a landscape screen scales with its height and a portrait one with its width.
float UiScale(int screenW, int screenH);

// Keeps a UiCanvas scaling by whichever side of the screen is shorter relative to the
// reference (the same rule as UiScale).
class FitUiToScreen : public platform::Behaviour {
 public:
  void Awake() override { Update(); }
  void Update() override;
};

// A screen-space interface root with a scaler (1280 x 720 reference) and a pointer ray caster.
platform::GameObject& MakeUiRoot(platform::Scene& scene, const std::string& name = "Canvas");

// A rounded coloured square with an icon from assets/icons/<icon>.png (or the icon's name as
// text when the picture is missing). `anchor` is a fraction of the parent, `pos` reference
// pixels from it to the button's centre.
platform::Button& IconButton(platform::GameObject& parent, const std::string& name, const std::string& icon,
                             ColorF background, platform::Vec2 anchor, platform::Vec2 pos, float size,
                             std::function<void()> onClick);

platform::Text& Label(platform::GameObject& parent, const std::string& name, const std::string& text,
                      int fontSize, ColorF color, platform::Vec2 anchor, platform::Vec2 pos,
                      platform::Vec2 size);

// A plain rounded rectangle stretched over its parent with insets.
platform::Image& Panel(platform::GameObject& parent, const std::string& name, ColorF color,
                       float cornerRadius, float left, float top, float right, float bottom);

}  // namespace app
