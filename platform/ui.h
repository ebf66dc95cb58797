// User-interface widgets, laid out in screen space over the world, drawn after it in
// hierarchy order (parents before children, earlier siblings first; whole widget trees by
// their canvas's sortingOrder first), hit by the pointer ray cast in the reverse order (the
// topmost first).
//
// Layout: a UiCanvas object is the root of a widget tree. Each widget object carries a
// UiRect placing it in its parent's rectangle; sizes and offsets are reference pixels,
// multiplied by the canvas scale factor (see UiCanvas::ScaleFactor) and by the local scales
// of the widget's ancestors below the canvas. A widget's own local scale resizes it around
// its pivot; a widget scaled to 0 on either axis is neither drawn nor hit, nor are its
// children. A CanvasGroup fades a subtree; a RectMask clips one.
//
// Pointer events, once per frame before Update (UiEvents::Process): a press goes to the
// topmost raycast-target graphic's object or its nearest ancestor with a handler; the
// release goes to whatever received the press, wherever the pointer is then.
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

// The canvas scaler: how reference pixels become screen pixels.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // a blend of the width and height ratios, by matchWidthOrHeight
  Expand,              // the smaller ratio: the whole reference area stays on screen
  Shrink,              // the larger ratio: the reference area covers the screen
};

class UiCanvas : public Component {
 public:
  float referenceWidth = 1280, referenceHeight = 720;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // The weight of MatchWidthOrHeight: 0 scales with the screen width, 1 with its height,
  // between: a geometric blend.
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

  // Screen pixels per reference pixel of this widget's sizeDelta and anchoredPosition, per
  // axis: the canvas scale times the local scales of the ancestors below the canvas.
  Vec2 PixelsPerReference() const;

  // Convenience: a fixed-size rectangle at `pos` relative to one anchor point.
  void Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);  // fill parent with insets
  std::unique_ptr<Component> Clone() const override;
};

class Graphic : public Component {
 public:
  ColorF color = colors::kWhite;
  bool raycastTarget = true;
  bool enabled = true;
};

// Multiplies the alpha of every graphic in its object's subtree (nested groups multiply).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
};

// Clips the drawing and the pointer hits of its object's children to the object's rectangle
// (nested masks intersect). The object's own graphics are not clipped.
class RectMask : public Component {};

class Image : public Graphic {
 public:
  SpritePtr sprite;  // none: a plain rectangle of `color`
  bool preserveAspect = true;
  float cornerRadius = 0;                             // reference pixels, for plain rectangles
  std::unique_ptr<Component> Clone() const override;  // shares the sprite
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  int fontSize = 24;  // reference pixels
  bool bold = false;
  Align align = Align::Center;
  Text() { raycastTarget = false; }
  std::unique_ptr<Component> Clone() const override;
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
  // The copy keeps the listeners (a template's listeners are its configuration) and tints
  // the copy's own graphic: a target elsewhere cannot be followed into the copy.
  std::unique_ptr<Component> Clone() const override;

 private:
  std::vector<std::function<void()>> onClick;
};

struct PointerEventData {
  PointerEventData() = default;
  PointerEventData(Vec2 at, Vec2 pressedAt = {}, Vec2 moved = {})
      : position(at), pressPosition(pressedAt), delta(moved) {}
  Vec2 position;       // now, screen pixels
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last event of this press
};

// Pointer press and release on a widget. A component implementing this (besides being a
// Component) receives the press on its object; the release reaches it even when the pointer
// left the object, so "held" states always end. All handlers on the object receive both.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
};

// A drag that began on the object (or a child without a drag handler of its own). It begins
// once the pointer moved more than kDragThreshold pixels from the press; from then on the
// press no longer clicks the button it began on, so a swipe over a list of buttons scrolls
// without pressing one.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
  virtual void OnDrag(const PointerEventData& /*event*/) {}
  virtual void OnEndDrag(const PointerEventData& /*event*/) {}
};
inline constexpr float kDragThreshold = 8;  // screen pixels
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
// widgets under this raycaster's UiCanvas (outside every RectMask clip, unscaled to 0).
class GraphicRaycaster : public Component {
 public:
  void Raycast(const PointerEventData& event, std::vector<UiRaycastResult>& results) const;
};

// Pointer handling, run by the engine once per frame before Update: a press over a button
// marks it pressed; a release over the same interactable button clicks it unless a drag
// began in between. Pointer and drag handlers are called as described above.
class UiEvents {
 public:
  static void Process();
  static void Reset();  // forgets the press in progress (a fresh session)
};

}  // namespace platform
