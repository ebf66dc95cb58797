// Widget layout, pointer ray casts and button clicks.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace platform {

namespace {

Rect WholeScreen() {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Whether `component` is still a loaded T. An address alone cannot tell: a component of
// the next scene, of any type, may have been made where a destroyed one was.
template <class T = Component>
bool StillLoaded(const T* component) {
  if (!component) return false;
  bool found = false;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (found) return;
    for (auto& c : o.components())
      if (c.get() == component && dynamic_cast<const T*>(c.get())) found = true;
  });
  return found;
}

// The press in progress, between the press frame and the release frame. Its components are
// only used after checking that they still belong to loaded objects: listeners may have
// destroyed them or loaded another scene in between.
struct Press {
  bool active = false;
  Button* button = nullptr;                 // clicks on release, unless a drag began
  std::vector<Component*> pointerHandlers;  // all PointerHandlers of one object
  Component* drag = nullptr;                // a DragHandler
  bool dragging = false;
  Vec2 pressPosition, lastPosition;
  int64_t loadCount = 0;  // a press across a scene load sends nothing to the new scene
};
Press press;

// The nearest object from `object` up whose components include a T; nullptr when none.
template <class T>
GameObject* HandlerObject(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<T*>(c.get())) return o;
  return nullptr;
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

// The object of the topmost hit graphic. A raycast-target graphic without a button above
// another widget blocks it, as a panel over the screen should.
GameObject* TopmostHit(Vec2 position) {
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
    if (!hits.empty()) return hits.front().gameObject;
  }
  return nullptr;
}

Button* ButtonUnder(Vec2 position) { return ButtonFor(TopmostHit(position)); }

// Calls `fn` on `c` as a T when it is one and still loaded; a throwing handler is logged.
template <class T, class F>
void Send(Component* c, const char* what, F&& fn) {
  if (press.active && SceneManager::Get().loadCount() != press.loadCount) return;
  if (!StillLoaded(c)) return;
  if (auto* handler = dynamic_cast<T*>(c)) Log::Guarded(what, [&] { fn(*handler); });
}

void BeginPress(Vec2 position) {
  if (StillLoaded(press.button)) press.button->pressed = false;
  press = {};
  press.active = true;
  press.loadCount = SceneManager::Get().loadCount();
  press.pressPosition = press.lastPosition = position;
  GameObject* hit = TopmostHit(position);
  press.button = ButtonFor(hit);
  if (press.button) press.button->pressed = true;
  if (GameObject* o = HandlerObject<PointerHandler>(hit))
    for (auto& c : o->components())
      if (dynamic_cast<PointerHandler*>(c.get())) press.pointerHandlers.push_back(c.get());
  if (GameObject* o = HandlerObject<DragHandler>(hit))
    for (auto& c : o->components())
      if (dynamic_cast<DragHandler*>(c.get()) && !press.drag) press.drag = c.get();
  const PointerEventData event{position, position, {}};
  for (Component* c : std::vector<Component*>(press.pointerHandlers))
    Send<PointerHandler>(c, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(event); });
}

// The drag of the press in progress: it begins past the threshold, then follows each move.
void FollowDrag(Vec2 position) {
  if (!press.drag || !StillLoaded(press.drag)) return;
  if (!press.dragging) {
    if (Distance(position, press.pressPosition) <= kDragThreshold) return;
    press.dragging = true;
    if (StillLoaded(press.button)) press.button->pressed = false;
    press.button = nullptr;  // a drag never clicks
    const PointerEventData begin{position, press.pressPosition, {}};
    Send<DragHandler>(press.drag, "OnBeginDrag", [&](DragHandler& h) { h.OnBeginDrag(begin); });
  }
  const Vec2 delta{position.x - press.lastPosition.x, position.y - press.lastPosition.y};
  if (delta.x == 0 && delta.y == 0) return;
  press.lastPosition = position;
  const PointerEventData event{position, press.pressPosition, delta};
  Send<DragHandler>(press.drag, "OnDrag", [&](DragHandler& h) { h.OnDrag(event); });
}

void EndPress(Vec2 position) {
  const Press ended = std::exchange(press, {});
  const bool sameScene = SceneManager::Get().loadCount() == ended.loadCount;
  if (!sameScene) {  // only the pressed look of a button that outlived the load
    if (StillLoaded(ended.button)) ended.button->pressed = false;
    return;
  }
  const PointerEventData event{position, ended.pressPosition, {}};
  if (ended.dragging) Send<DragHandler>(ended.drag, "OnEndDrag", [&](DragHandler& h) { h.OnEndDrag(event); });
  for (Component* c : ended.pointerHandlers)
    Send<PointerHandler>(c, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(event); });
  Button* button = StillLoaded(ended.button) ? ended.button : nullptr;
  if (!button) return;
  button->pressed = false;
  if (button->interactable && IsLive(button->gameObject()) && ButtonUnder(position) == button)
    button->Click();  // last: the listener may destroy anything, this button included
}

// The canvas scale times the local scales of `self`'s ancestors below the canvas.
Vec2 InheritedScale(const GameObject& self) {
  Vec2 s{1, 1};
  for (const GameObject* o = &self; o; o = o->parent()) {
    if (auto* canvas = o->GetComponent<UiCanvas>()) {
      const float k = canvas->ScaleFactor();
      return {s.x * k, s.y * k};
    }
    if (o != &self) {
      s.x *= o->localScale.x;
      s.y *= o->localScale.y;
    }
  }
  return s;
}

bool Collapsed(const GameObject& o) { return o.localScale.x == 0 || o.localScale.y == 0; }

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
  const float ratioW = Screen::width() / referenceWidth, ratioH = Screen::height() / referenceHeight;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(ratioW, ratioH);
    case ScreenMatchMode::Shrink:
      return std::max(ratioW, ratioH);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  float logW = std::log2(ratioW);
  float logH = std::log2(ratioH);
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
  const Vec2 k = InheritedScale(self);
  // The own scale resizes the rectangle around its pivot.
  float w = ((anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x * k.x) * self.localScale.x;
  float h = ((anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y * k.y) * self.localScale.y;
  // The pivot sits at its own fraction of the anchors' span, then moves by anchoredPosition.
  float px =
      parent.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parent.w + anchoredPosition.x * k.x;
  float py =
      parent.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parent.h + anchoredPosition.y * k.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Vec2 UiRect::PixelsPerReference() const { return InheritedScale(gameObject()); }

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
  auto visit = [&](auto& self, GameObject& o, Rect clip) -> void {
    if (o.destroyed() || !o.activeSelf()) return;  // skips the whole subtree
    if (&o != &gameObject() && Collapsed(o)) return;
    auto* rect = o.GetComponent<UiRect>();
    for (auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled || !g->raycastTarget) continue;
      if (rect && rect->ScreenRect().Contains(event.position) && clip.Contains(event.position))
        found.push_back({&o, g});
    }
    if (rect && o.GetComponent<RectMask>()) clip = Intersect(clip, rect->ScreenRect());
    for (auto& child : o.children()) self(self, *child, clip);
  };
  if (IsLive(gameObject())) visit(visit, gameObject(), WholeScreen());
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
  const Vec2 position = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    BeginPress(position);
    return;  // the press frame: the pointer has not moved yet
  }
  if (!press.active) return;
  FollowDrag(position);  // also in the release frame, for the last move before it
  if (Input::GetMouseButtonUp(0)) EndPress(position);
}

void UiEvents::Reset() { press = {}; }

}  // namespace platform
