// The carousel's positioning, steps, drag and glide. Thumbnails: thumbnails.cpp; launch:
// launchers.cpp; scripted access: script_access.cpp.
#include "selection/scroll_list_manager.h"

#include <algorithm>
#include <cmath>

#include "canvas/coloring_book_manager.h"
#include "platform/time.h"

using namespace platform;

namespace {

constexpr float kStepLockSeconds = 0.4f;
// A glide ends, exactly on its target, once it is this close (reference pixels).
constexpr float kArrivedDistance = 0.5f;
// A released swipe carries on for this long at its speed before the nearest item is chosen.
constexpr float kSwipeCarrySeconds = 0.12f;
// How far a drag may pull the list past its first or last item (reference pixels).
constexpr float kOverscroll = 80;

float Ease(float from, float to, float k) { return from + (to - from) * k; }

}  // namespace

void ScrollListManager::Start() {
  FillSlotsFromItems();
  // Item 0 stays the choice when no key matches; with several matches the last one wins, as the
  // loop does not stop.
  firstPos = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(gameObject().childCount()); ++i)
    if (KeyOf(i) == ColoringBookManager::ID) firstPos = i;
  SetNewPos(firstPos);
  lerping = false;  // already there
  ScaleItems(true);
  RefreshButtons();
  StartCoroutine(ShowThumbnails());
}

void ScrollListManager::Update() {
  // Glide comes first because an arrival can change currentCharacter, which the scales and buttons
  // of the same frame then read.
  Glide();
  ScaleItems(false);
  RefreshButtons();
}

void ScrollListManager::FillSlotsFromItems() {
  GameObject& container = gameObject();
  const auto n = static_cast<int32_t>(container.childCount());
  snapPositions.assign(static_cast<size_t>(n), 0);
  listOfCharacters.assign(static_cast<size_t>(n), nullptr);
  for (int32_t slot = 0; slot < n; ++slot) {
    // listOfCharacters is still being filled, so the slot's item comes from the child count.
    const int32_t item = horizontalList ? slot : n - 1 - slot;
    GameObject* child = container.GetChild(static_cast<size_t>(item));
    Vec3 at = child->localPosition;
    listOfCharacters[slot] = child;
    snapPositions[slot] = -AxisOf(at);
  }
}

// A vertical list numbers its slots against its items: with 5 items, slot 1 holds item 3. The
// mapping is its own inverse, so SetNewPos and StepTo use the same formula to get from item to
// slot.
int32_t ScrollListManager::ItemInSlot(int32_t slot) const {
  return horizontalList ? slot : ItemCount() - 1 - slot;
}

// Jumps rather than glides: container and target get the same position, so Glide has no way left
// to cover. The coordinate across the list becomes 0, whereas StepTo keeps it. A number outside
// the list leaves everything as it was.
void ScrollListManager::SetNewPos(int32_t num) {
  const int32_t n = SlotCount();
  const int32_t slot = horizontalList ? num : n - 1 - num;
  if (slot < 0 || slot >= n) return;
  const float at = snapPositions[static_cast<size_t>(slot)];
  const Vec3 position = horizontalList ? Vec3{at, 0, 0} : Vec3{0, at, 0};
  newLerpPosition = position;
  currentCharacter = num;
  gameObject().localPosition = position;
  lerping = true;
}

// Takes the first slot whose window holds the container's coordinate, so the lower slot wins where
// windows overlap; outside every window currentCharacter keeps its value. With
// currentCharCheckTemp at 150, a snap position of 300 matches from just above 149 up to 450.
void ScrollListManager::SetCurrentCharacter() {
  Vec3 local = gameObject().localPosition;
  const float p = AxisOf(local);
  const int32_t count = ItemCount();
  for (int32_t s = 0; s < SlotCount(); ++s) {
    const float snap = snapPositions[static_cast<size_t>(s)];
    // The window reaches one unit further below the snap position than above it.
    if (snap - currentCharCheckTemp - 1 < p && p <= snap + currentCharCheckTemp) {
      currentCharacter = horizontalList ? s : count - 1 - s;
      return;
    }
  }
}

void ScrollListManager::BackwardButtonPressed() {
  if (currentCharacter <= 0 || buttonPressed) return;
  StepTo(currentCharacter - 1);
}

void ScrollListManager::ForwardButtonPressed() {
  if (buttonPressed) return;
  if (horizontalList ? currentCharacter >= SlotCount() - 1 : currentCharacter >= ItemCount() - 1) return;
  StepTo(currentCharacter + 1);
}

void ScrollListManager::StepTo(int32_t next) {
  const int32_t slot = horizontalList ? next : ItemCount() - 1 - next;
  if (slot < 0 || slot >= SlotCount()) return;  // lists out of step: never read past them
  // Set only after the range check, since the coroutine started below is what releases it: a
  // rejected step must not leave the buttons locked.
  buttonPressed = true;
  currentCharacter = next;
  const Vec3 here = gameObject().localPosition;
  const float at = snapPositions[static_cast<size_t>(slot)];
  newLerpPosition = horizontalList ? Vec3{at, here.y, 0} : Vec3{here.x, at, 0};
  lerping = true;
  gliding_ = false;
  StartCoroutine(ButtonPressed());
}

Task ScrollListManager::ButtonPressed() {
  co_await WaitForSeconds{kStepLockSeconds};
  buttonPressed = false;
}

void ScrollListManager::SetButtonActive(GameObject* button) {
  if (!useButtons || !button) return;
  if (auto* image = button->GetComponent<Image>()) image->color = {1, 1, 1, 1};
  if (auto* b = button->GetComponent<Button>()) b->interactable = true;
}

void ScrollListManager::SetButtonInactive(GameObject* button) {
  if (!useButtons || !button) return;
  if (auto* image = button->GetComponent<Image>()) image->color = {1, 1, 1, 0.3f};
  if (auto* b = button->GetComponent<Button>()) b->interactable = false;
}

void ScrollListManager::RefreshButtons() {
  const int32_t last = (horizontalList ? SlotCount() : ItemCount()) - 1;
  if (backwardButton) {
    if (currentCharacter <= 0)
      SetButtonInactive(backwardButton);
    else
      SetButtonActive(backwardButton);
  }
  if (forwardButton) {
    if (currentCharacter >= last)
      SetButtonInactive(forwardButton);
    else
      SetButtonActive(forwardButton);
  }
}

// A tap moves the list by one item at most: with item 2 current, a tap on item 5 steps to item 3.
void ScrollListManager::OnItemClicked(int32_t index) {
  if (dragging_) return;  // the release that ends a drag is no tap
  if (index == currentCharacter)
    LoadGame(index);
  else if (index > currentCharacter)
    ForwardButtonPressed();
  else
    BackwardButtonPressed();
}

std::string ScrollListManager::KeyOf(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < itemKeys.size() && !itemKeys[index].empty())
    return itemKeys[index];
  return saveIndexString + std::to_string(index);
}

// ---- drag, glide and scale ----

float ScrollListManager::ReferenceScale() const {
  if (auto* rect = gameObject().GetComponent<UiRect>()) {
    const Vec2 k = rect->PixelsPerReference();
    return std::max(1e-3f, horizontalList ? k.x : k.y);
  }
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<UiCanvas>()) return std::max(1e-3f, canvas->ScaleFactor());
  return 1;
}

void ScrollListManager::OnBeginDrag(const PointerEventData& event) {
  dragging_ = true;
  lerping = false;
  gliding_ = false;
  // Measuring from the press, not from where the drag was recognised, makes the list catch up with
  // the pointer on the first move.
  pressAt_ = event.pressPosition;
  Vec3 at = gameObject().localPosition;
  containerAtPress_ = lastAxis_ = AxisOf(at);
  velocity_ = 0;
  // Puts the last move one 60 Hz frame back, so the OnDrag call below has a plausible time step
  // for its first speed.
  lastMoveAt_ = Time::unscaledTime() - 1.0 / 60;
  OnDrag(event);
}

void ScrollListManager::OnDrag(const PointerEventData& event) {
  if (!dragging_) return;
  const float scale = ReferenceScale();
  // Screen y runs down, the container's y up.
  const float moved =
      horizontalList ? (event.position.x - pressAt_.x) / scale : (pressAt_.y - event.position.y) / scale;
  float lo = 0, hi = 0;
  if (!snapPositions.empty()) {
    lo = *std::min_element(snapPositions.begin(), snapPositions.end()) - kOverscroll;
    hi = *std::max_element(snapPositions.begin(), snapPositions.end()) + kOverscroll;
  }
  Vec3& local = gameObject().localPosition;
  // Worked out from the press each time, so clamping builds up no error: a pointer beyond the
  // limit has to come back to it before the list moves again. Snap positions from 0 to 900 allow
  // -80 to 980; an empty list stays at 0.
  const float at = std::clamp(containerAtPress_ + moved, lo, hi);
  AxisOf(local) = at;
  const double now = Time::unscaledTime();
  // The floor of 1 ms avoids a division by zero when two moves carry the same time.
  const float dt = static_cast<float>(std::max(now - lastMoveAt_, 1e-3));
  // Averages the new speed with the old to smooth out jitter: 10 units in 1/60 s is 600 per
  // second, so from rest the first such move gives 300 and the second 450.
  velocity_ = Ease(velocity_, (at - lastAxis_) / dt, 0.5f);
  lastAxis_ = at;
  lastMoveAt_ = now;
  SetCurrentCharacter();
}

void ScrollListManager::OnEndDrag(const PointerEventData& /*event*/) {
  if (!dragging_) return;
  dragging_ = false;
  if (snapPositions.empty()) return;
  Vec3 local = gameObject().localPosition;
  // A pointer held still before the release is no swipe.
  if (Time::unscaledTime() - lastMoveAt_ > kSwipeCarrySeconds) velocity_ = 0;
  // At 1000 units per second this looks 120 units ahead. The result may lie past the ends; the
  // nearest slot is then the one at that end.
  const float projected = AxisOf(local) + velocity_ * kSwipeCarrySeconds;
  int32_t nearest = 0;
  for (int32_t s = 1; s < SlotCount(); ++s)
    if (std::fabs(snapPositions[s] - projected) < std::fabs(snapPositions[nearest] - projected)) nearest = s;
  currentCharacter = ItemInSlot(nearest);
  newLerpPosition = local;
  AxisOf(newLerpPosition) = snapPositions[static_cast<size_t>(nearest)];
  lerping = true;
  gliding_ = true;  // on arrival SetCurrentCharacter reads the item from where the list stands
}

void ScrollListManager::Glide() {
  if (!lerping || dragging_) return;
  Vec3& local = gameObject().localPosition;
  const Vec3 to = newLerpPosition;
  if (Length(to - local) <= kArrivedDistance) {
    // Landing exactly matters to SetCurrentCharacter: with currentCharCheckTemp at 0, a snap
    // position of 300 matches only up to 300, and a stop at 300.4 would miss it.
    local = to;
    lerping = false;
    if (gliding_) SetCurrentCharacter();
    gliding_ = false;
    return;
  }
  // lerpingSpeed is the share of the way covered in one 1/60 s frame, whatever the frame rate.
  const float k = 1 - std::pow(1 - std::clamp(lerpingSpeed, 0.0f, 1.0f), Time::deltaTime() * 60);
  // At 30 frames per second the exponent is 2, so 0.1 becomes 1 - 0.81 = 0.19, as much as two 60
  // Hz frames cover.
  local = local + (to - local) * k;
}

void ScrollListManager::ScaleItems(bool immediately) {
  // The share is twice the container's; from a lerpingSpeed of 0.5 up, the clamp makes a single
  // frame enough.
  const float k =
      immediately ? 1 : 1 - std::pow(1 - std::clamp(lerpingSpeed * 2, 0.0f, 1.0f), Time::deltaTime() * 60);
  for (int32_t s = 0; s < ItemCount(); ++s) {
    GameObject* item = listOfCharacters[static_cast<size_t>(s)];
    if (!item) continue;
    const float target = ItemInSlot(s) == currentCharacter ? focusedElementScale : unfocusedElementsScale;
    float scale = Ease(item->localScale.x, target, k);
    if (std::fabs(scale - target) < 1e-3f) scale = target;
    item->localScale = {scale, scale, 1};
  }
}
