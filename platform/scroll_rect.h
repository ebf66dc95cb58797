// A scroll view: a content widget larger than the view, moved inside it by dragging or by
// setting a normalized position. Put it on a widget with a UiRect (the viewport, which gets
// a RectMask so the content is clipped to it) and give it the content: a child widget
// whose rectangle is larger than the viewport on the scrolled axes.
//
// Normalized positions run from 0 to 1 on each axis: horizontal 0 shows the content's left
// end, 1 its right end; vertical 0 its top end, 1 its bottom end. On an axis that does not
// scroll, or where the content is not larger than the view, the content stays where the
// scene placed it. The position is kept, not derived from the layout, so a new screen size
// keeps the same part in view; the content's anchoredPosition follows it whenever it is set
// and again after every frame's updates.
//
// A drag that begins on the view or on any child (a button in the list: that button is not
// clicked) moves the content with the pointer on the axes that scroll.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace platform {

class ScrollRect : public Behaviour, public DragHandler {
 public:
  enum class MovementType {
    Clamped,       // positions stay within 0..1
    Unrestricted,  // positions may go past either end
  };

  GameObject* content = nullptr;  // a descendant widget with a UiRect
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Clamped;

  void Awake() override;  // adds the RectMask when missing
  void LateUpdate() override { Apply(); }

  float horizontalNormalizedPosition() const { return position_.x; }
  float verticalNormalizedPosition() const { return position_.y; }
  void SetHorizontalNormalizedPosition(float value);
  void SetVerticalNormalizedPosition(float value);

  // Screen pixels by which the content is larger than the view, per axis (0 when it is not).
  Vec2 ScrollRange() const;
  // Moves the content to the kept positions (the driver, tests and setters call it).
  void Apply();

  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  bool dragging() const { return dragging_; }

  std::optional<std::string> GetField(std::string_view field) const override;
  bool SetField(std::string_view field, const Args& args) override;

 private:
  float Limit(float value) const;
  UiRect* ContentRect() const;

  Vec2 position_{};
  bool dragging_ = false;
};

}  // namespace platform
