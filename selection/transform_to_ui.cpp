/*
 * Derives the widget's place afresh from the stored base each time, so repeated Apply calls do not
 * add up.
 */
#include "selection/transform_to_ui.h"

#include "platform/ui.h"

using namespace platform;

void TransformToUi::Awake() {
  if (auto* rect = gameObject().GetComponent<UiRect>()) {
    basePosition_ = rect->anchoredPosition;
    captured_ = true;
  }
  Apply();
}

void TransformToUi::LateUpdate() { Apply(); }

void TransformToUi::Apply() {
  auto* rect = gameObject().GetComponent<UiRect>();
  if (!rect || !captured_) return;
  const GameObject& o = source ? *source : gameObject();
  // Base (100, 50) with localPosition (10, 20) gives (110, 30): y is subtracted.
  rect->anchoredPosition = {basePosition_.x + o.localPosition.x, basePosition_.y - o.localPosition.y};
  if (source && followScale) gameObject().localScale = source->localScale;
}
