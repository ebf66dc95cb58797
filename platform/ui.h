// User-interface widgets, laid out in screen space over the world, drawn after it in
// hierarchy order (parents before children, earlier siblings first; whole widget trees by
// their canvas's sortingOrder first), hit by the pointer ray cast in the reverse order (the
// topmost first).
//
// Layout: a UiCanvas object is the root of a widget tree. Each widget object carries a
// UiRect placing it in its parent's rectangle; sizes and offsets are reference pixels,
// multiplied by the canvas scale factor (see UiCanvas::ScaleFactor).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/texture.h"

namespace platform {

// A picture cut from a texture rectangle (texture pixels, bottom-left origin) with a pivot
// (fractions of the rectangle) and a pixels-per-unit scale.
struct Sprite {
  TexturePtr texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  static std::shared_ptr<Sprite> Create(TexturePtr tex, Rect rect, Vec2 pivot, float pixelsPerUnit = 100);
  static std::shared_ptr<Sprite> Whole(TexturePtr tex);  // the whole texture, pivot at the centre
};
using SpritePtr = std::shared_ptr<Sprite>;

class UiCanvas : public Component {
 public:
  float referenceWidth = 1280, referenceHeight = 720;
  // 0 scales with the screen width, 1 with its height, between: a geometric blend.
  float matchWidthOrHeight = 0.5f;
  // Widget trees are drawn (and hit by the pointer, topmost first) by this order, lowest
  // first; trees of equal order keep their hierarchy order. Overlays that must cover every
  // scene (the ad cards) use a high one.
  int sortingOrder = 0;
  float ScaleFactor() const;
};

class UiRect : public Component {
 public:
  // Anchors as fractions of the parent rectangle, (0, 0) its top left, (1, 1) its bottom right.
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};    // fractions of this rectangle, (0, 0) its top left
  Vec2 anchoredPosition{};   // reference pixels from the anchor point to the pivot, y down
  Vec2 sizeDelta{100, 100};  // reference pixels added to the anchors' span
  Rect ScreenRect() const;   // pixels, on the current screen

  // Convenience: a fixed-size rectangle at `pos` relative to one anchor point.
  void Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);  // fill parent with insets
};

class Graphic : public Component {
 public:
  ColorF color = colors::kWhite;
  bool raycastTarget = true;
  bool enabled = true;
};

class Image : public Graphic {
 public:
  SpritePtr sprite;  // none: a plain rectangle of `color`
  bool preserveAspect = true;
  float cornerRadius = 0;  // reference pixels, for plain rectangles
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  int fontSize = 24;  // reference pixels
  bool bold = false;
  Align align = Align::Center;
  Text() { raycastTarget = false; }
};

class Button : public Component {
 public:
  bool interactable = true;
  // The target graphic's colour is multiplied by these tints.
  ColorF normalTint = colors::kWhite;
  ColorF pressedTint{0.78f, 0.78f, 0.78f, 1};
  ColorF disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  Graphic* targetGraphic = nullptr;  // defaults to this object's Graphic
  bool pressed = false;              // managed by the event processing

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }
  void Click();  // calls every listener when interactable
  ColorF CurrentTint() const;

 private:
  std::vector<std::function<void()>> onClick;
};

struct PointerEventData {
  Vec2 position;
};
struct UiRaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
};

// The context of pointer tests; one per scene.
class EventSystem : public Component {
 public:
  static EventSystem* current();
};

// Lists the raycast-target graphics under a screen point, topmost first, among the active
// widgets under this raycaster's UiCanvas.
class GraphicRaycaster : public Component {
 public:
  void Raycast(const PointerEventData& event, std::vector<UiRaycastResult>& results) const;
};

// Pointer handling for buttons, run by the engine once per frame before Update: a press
// over a button marks it pressed; a release over the same interactable button clicks it.
class UiEvents {
 public:
  static void Process();
};

}  // namespace platform
