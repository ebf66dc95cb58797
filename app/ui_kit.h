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
inline constexpr ColorF kPink{1.0f, 0.5f, 0.72f, 1};
inline constexpr ColorF kTeal{0.2f, 0.75f, 0.72f, 1};
inline constexpr ColorF kOrange{1.0f, 0.6f, 0.25f, 1};
inline constexpr ColorF kMist{0.86f, 0.87f, 0.9f, 1};  // outlines of light controls
}  // namespace palette

inline constexpr float kButtonPressedShade = 0.8f;  // pressed buttons darken to this much

// The interface scale of a screen: the reference 1280 x 720 layout fitted inside it, so that
// a landscape screen scales with its height and a portrait one with its width. A scene whose
// layout turns its rows when the screen stands up (`portraitLayout`) fits a 700 x 1120
// reference on portrait screens instead.
float UiScale(int screenW, int screenH, bool portraitLayout = false);

// Keeps a UiCanvas scaling by whichever side of the screen is shorter relative to the
// reference (the same rule as UiScale).
class FitUiToScreen : public platform::Behaviour {
 public:
  bool portraitLayout = false;
  void Awake() override { Update(); }
  void Update() override;
};

// Darkens `plate` while `button` is held down, for buttons whose own target graphic is
// their icon (the icon shows their state; the plate shows the press).
class PressShade : public platform::Behaviour {
 public:
  platform::Button* button = nullptr;
  platform::Graphic* plate = nullptr;
  ColorF rest = colors::kWhite;
  void Update() override;
};

// Keeps an icon sharp at any screen size: the icons come at 128 and 256 pixels (assets/icons/
// and assets/icons/256/), and the image shows the smallest of them that is at least as large
// as it is drawn, so a big button on a large screen is not a small picture scaled up, and a
// small one is not a large picture thinned out without mipmaps. Only swaps a sprite that is
// one of the two files of an icon, so an icon another component changes (the music toggle)
// keeps what it was given, at the right size.
class IconSharpness : public platform::Behaviour {
 public:
  static constexpr int kSmall = 128, kLarge = 256;
  void Update() override;
  // The file to show an icon file's picture from at `shownPixels` (the larger side drawn);
  // empty for a path that is not an icon file.
  static std::string FileFor(const std::string& iconFile, float shownPixels);

 private:
  const platform::Texture* checked_ = nullptr;  // the picture last looked at, at this size
  int screenW_ = -1, screenH_ = -1;
};

// A screen-space interface root with a scaler (1280 x 720 reference) and a pointer ray caster.
platform::GameObject& MakeUiRoot(platform::Scene& scene, const std::string& name = "Canvas",
                                 bool portraitLayout = false);

// A rounded coloured square with an icon from assets/icons/<icon>.png (or the icon's name as
// text when the picture is missing). `anchor` is a fraction of the parent, `pos` reference
// pixels from it to the button's centre.
platform::Button& IconButton(platform::GameObject& parent, const std::string& name, const std::string& icon,
                             ColorF background, platform::Vec2 anchor, platform::Vec2 pos, float size,
                             std::function<void()> onClick);

// The icon image of a button made by IconButton (nullptr when it shows a text instead).
platform::Image* IconOf(platform::Button& button);

platform::Text& Label(platform::GameObject& parent, const std::string& name, const std::string& text,
                      int fontSize, ColorF color, platform::Vec2 anchor, platform::Vec2 pos,
                      platform::Vec2 size);

// The interface click, once, through the audio controller (silent when there is none).
void PlayClickSound();

// A plain rounded rectangle stretched over its parent with insets.
platform::Image& Panel(platform::GameObject& parent, const std::string& name, ColorF color,
                       float cornerRadius, float left, float top, float right, float bottom);

}  // namespace app
