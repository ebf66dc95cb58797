// Widget layout, pointer ray casts and button clicks.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace platform {

namespace {

Rect WholeScreen() {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The button whose press is being tracked between the press and the release frame. It is
// only ever used after checking that it still belongs to a loaded, live object: listeners
// may have destroyed it or loaded another scene in between. An address alone cannot tell:
// a button of the next scene (or another component) may have been made where the pressed
// one was, so the match must be a Button, and a press across a scene load clicks nothing.
Button* pressedButton = nullptr;
int64_t pressedLoadCount = 0;

bool StillLoaded(const Button* button) {
  if (!button) return false;
  bool found = false;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (found) return;
    for (auto& c : o.components())
      if (c.get() == button && dynamic_cast<const Button*>(c.get())) found = true;
  });
  return found;
}

// The drawing order of the widget tree `object` belongs to: its nearest canvas's.
int SortingOrderOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<UiCanvas>()) return canvas->sortingOrder;
  return 0;
}

// The button handling a hit on `object`: its own, or that of the nearest ancestor with one.
Button* ButtonFor(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent())
    if (auto* b = o->GetComponent<Button>()) return b;
  return nullptr;
}

// The button under `position` on the topmost hit graphic. A raycast-target graphic without
// a button above another widget blocks it, as a panel over the screen should.
Button* ButtonUnder(Vec2 position) {
  std::vector<GraphicRaycaster*> raycasters;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!IsLive(o)) return;
    if (auto* r = o.GetComponent<GraphicRaycaster>()) raycasters.push_back(r);
  });
  // Canvases later in drawing order (sortingOrder, then hierarchy order) are on top.
  std::stable_sort(raycasters.begin(), raycasters.end(), [](GraphicRaycaster* a, GraphicRaycaster* b) {
    return SortingOrderOf(a->gameObject()) < SortingOrderOf(b->gameObject());
  });
  std::vector<UiRaycastResult> hits;
  for (auto it = raycasters.rbegin(); it != raycasters.rend(); ++it) {
    hits.clear();
    (*it)->Raycast({position}, hits);
    if (!hits.empty()) return ButtonFor(hits.front().gameObject);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(TexturePtr tex, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr tex) {
  Rect r{0, 0, tex ? static_cast<float>(tex->width()) : 0, tex ? static_cast<float>(tex->height()) : 0};
  return Create(std::move(tex), r, {0.5f, 0.5f});
}

// Blending the two ratios in log space keeps the factor symmetric: half way between a
// screen twice as wide and one twice as tall is exactly 1.
float UiCanvas::ScaleFactor() const {
  if (referenceWidth <= 0 || referenceHeight <= 0) return 1;
  float logW = std::log2(Screen::width() / referenceWidth);
  float logH = std::log2(Screen::height() / referenceHeight);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * m);
}

Rect UiRect::ScreenRect() const {
  const GameObject& self = gameObject();
  if (self.GetComponent<UiCanvas>()) return WholeScreen();  // a canvas root covers the screen
  Rect parent = WholeScreen();
  for (const GameObject* o = self.parent(); o; o = o->parent())
    if (auto* r = o->GetComponent<UiRect>()) {
      parent = r->ScreenRect();
      break;
    }
  float scale = 1;
  for (const GameObject* o = &self; o; o = o->parent())
    if (auto* canvas = o->GetComponent<UiCanvas>()) {
      scale = canvas->ScaleFactor();
      break;
    }
  float w = (anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x * scale;
  float h = (anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y * scale;
  // The pivot sits at its own fraction of the anchors' span, then moves by anchoredPosition.
  float px = parent.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parent.w +
             anchoredPosition.x * scale;
  float py = parent.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parent.h +
             anchoredPosition.y * scale;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

void UiRect::Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = pos;
  sizeDelta = size;
  pivot = pivotAt;
}

void UiRect::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void GraphicRaycaster::Raycast(const PointerEventData& event, std::vector<UiRaycastResult>& results) const {
  std::vector<UiRaycastResult> found;  // hierarchy order: parents and earlier siblings first
  auto visit = [&](auto& self, GameObject& o) -> void {
    if (o.destroyed() || !o.activeSelf()) return;  // skips the whole subtree
    for (auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled || !g->raycastTarget) continue;
      auto* rect = o.GetComponent<UiRect>();
      if (rect && rect->ScreenRect().Contains(event.position)) found.push_back({&o, g});
    }
    for (auto& child : o.children()) self(self, *child);
  };
  if (IsLive(gameObject())) visit(visit, gameObject());
  results.insert(results.end(), found.rbegin(), found.rend());
}

EventSystem* EventSystem::current() {
  EventSystem* found = nullptr;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!found && IsLive(o)) found = o.GetComponent<EventSystem>();
  });
  return found;
}

void Button::Click() {
  if (!interactable) return;
  // A listener may add or remove listeners (or destroy this object, which the scene
  // manager defers to the end of the frame): iterate over a copy.
  auto listeners = onClick;
  for (auto& fn : listeners)
    if (fn) fn();
}

ColorF Button::CurrentTint() const {
  if (!interactable) return disabledTint;
  return pressed ? pressedTint : normalTint;
}

void UiEvents::Process() {
  if (Input::GetMouseButtonDown(0)) {
    if (StillLoaded(pressedButton)) pressedButton->pressed = false;
    pressedButton = ButtonUnder(Input::mousePosition());
    pressedLoadCount = SceneManager::Get().loadCount();
    if (pressedButton) pressedButton->pressed = true;
  }
  if (Input::GetMouseButtonUp(0)) {
    Button* button = StillLoaded(pressedButton) ? pressedButton : nullptr;
    const bool sameScene = SceneManager::Get().loadCount() == pressedLoadCount;
    pressedButton = nullptr;
    if (!button) return;
    button->pressed = false;
    if (sameScene && button->interactable && IsLive(button->gameObject()) &&
        ButtonUnder(Input::mousePosition()) == button)
      button->Click();  // last: the listener may destroy anything, this button included
  }
}

}  // namespace platform
