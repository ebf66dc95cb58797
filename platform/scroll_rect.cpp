/*
 * Keeps one normalized position per axis and turns it into an offset of the content widget.
 * Setters and drags change the kept position and then call Apply, which measures both rectangles
 * on screen and shifts anchoredPosition by the remaining difference. Since that difference is
 * measured afresh, repeating Apply on an unchanged layout adds nothing.
 */
#include "platform/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/args.h"

namespace platform {

void ScrollRect::Awake() {
  if (!gameObject().GetComponent<RectMask>()) gameObject().AddComponent<RectMask>();
}

UiRect* ScrollRect::ContentRect() const { return content ? content->GetComponent<UiRect>() : nullptr; }

float ScrollRect::Limit(float value) const {
  return movementType == MovementType::Clamped ? std::clamp(value, 0.0f, 1.0f) : value;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  // std::clamp would let NaN through, and Apply would then add it to anchoredPosition for good, so
  // a non-finite value keeps the old position.
  if (!std::isfinite(value)) return;
  position_.x = Limit(value);
  Apply();
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!std::isfinite(value)) return;
  position_.y = Limit(value);
  Apply();
}

Vec2 ScrollRect::ScrollRange() const {
  auto* view = gameObject().GetComponent<UiRect>();
  UiRect* c = ContentRect();
  if (!view || !c) return {};
  const Rect v = view->ScreenRect(), r = c->ScreenRect();
  // An axis with nothing to scroll yields 0, which OnDrag must exclude before dividing by the
  // range.
  return {std::max(0.0f, r.w - v.w), std::max(0.0f, r.h - v.h)};
}

void ScrollRect::Apply() {
  auto* view = gameObject().GetComponent<UiRect>();
  UiRect* c = ContentRect();
  if (!view || !c || content->destroyed()) return;
  const Rect v = view->ScreenRect(), r = c->ScreenRect();
  const Vec2 range = ScrollRange();
  // With the view at x 100, range 600 and position 0.5, the content belongs at -200; if it is at
  // 100 and k.x is 2, anchoredPosition.x changes by -150.
  const Vec2 k = c->PixelsPerReference();
  // Moving anchoredPosition by d reference pixels moves the content by d * k screen pixels.
  if (horizontal && range.x > 0 && k.x != 0)
    c->anchoredPosition.x += (v.x - position_.x * range.x - r.x) / k.x;
  if (vertical && range.y > 0 && k.y != 0) c->anchoredPosition.y += (v.y - position_.y * range.y - r.y) / k.y;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(const PointerEventData& event) {
  const Vec2 range = ScrollRange();
  // The content follows the pointer: dragging it left shows more of its right end.
  if (horizontal && range.x > 0) position_.x = Limit(position_.x - event.delta.x / range.x);
  // Dividing by the range makes the content track the pointer exactly: 60 pixels over a range of
  // 600 is a step of 0.1.
  if (vertical && range.y > 0) position_.y = Limit(position_.y - event.delta.y / range.y);
  Apply();
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

std::optional<std::string> ScrollRect::GetField(std::string_view field) const {
  if (field == "horizontalNormalizedPosition") return FloatText(position_.x);
  if (field == "verticalNormalizedPosition") return FloatText(position_.y);
  if (field == "dragging") return std::string(dragging_ ? "1" : "0");
  return std::nullopt;
}

bool ScrollRect::SetField(std::string_view field, const Args& args) {
  if (field == "horizontalNormalizedPosition") {
    ExpectArgs(args, 1);
    SetHorizontalNormalizedPosition(FloatArg(args, 0));
  } else if (field == "verticalNormalizedPosition") {
    ExpectArgs(args, 1);
    SetVerticalNormalizedPosition(FloatArg(args, 0));
  } else {
    // "dragging" also ends here: it can be read but not set.
    return false;
  }
  return true;
}

}  // namespace platform
