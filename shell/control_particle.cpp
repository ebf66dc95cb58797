/*
 * Restarts an effect and places it on an image through two helpers, PositionOf and MoveTo, which
 * use the same coordinates for reading and writing. Widgets go by their screen rectangle, other
 * objects by world position.
 */
#include "shell/control_particle.h"

#include "platform/args.h"
#include "platform/ui.h"

using namespace platform;

Vec3 PositionOf(const GameObject& object) {
  if (auto* rect = object.GetComponent<UiRect>()) {
    const Rect r = rect->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0};
  }
  return object.WorldPosition();
}

void MoveTo(GameObject& object, Vec3 position) {
  auto* rect = object.GetComponent<UiRect>();
  if (!rect) {
    object.SetWorldPosition(position);
    return;
  }
  // Shift the anchored position by the screen distance, in the widget's reference pixels.
  const Vec3 now = PositionOf(object);
  // The distance is in screen pixels but the anchor is not: 30 pixels at 2 per reference pixel
  // shift it by 15. An axis with zero scale is left alone, which avoids a division by zero.
  const Vec2 k = rect->PixelsPerReference();
  if (k.x != 0) rect->anchoredPosition.x += (position.x - now.x) / k.x;
  if (k.y != 0) rect->anchoredPosition.y += (position.y - now.y) / k.y;
  object.localPosition.z = position.z;
}

void ControlParticle::Start() {
  if (Particle) Particle->SetActive(false);
}

void ControlParticle::Lala() {
  if (!Particle) return;
  // After an earlier Lala the object is still on; without this step the next line would change
  // nothing.
  Particle->SetActive(false);
  Particle->SetActive(true);  // the effect restarts when it is shown again
  if (Image) {
    const Vec3 at = PositionOf(*Image);
    MoveTo(*Particle, {at.x, at.y, 0});
  }
}

bool ControlParticle::Invoke(std::string_view operation, const Args& args) {
  if (operation != "Lala") return false;
  ExpectArgs(args, 0);
  Lala();
  return true;
}

std::optional<std::string> ControlParticle::GetField(std::string_view field) const {
  if (field == "Particle")
    return std::string(!Particle ? "none" : Particle->activeSelf() ? "shown" : "hidden");
  if (field == "position") {
    if (!Particle) return std::string("none");
    const Vec3 p = PositionOf(*Particle);
    return FloatText(p.x) + " " + FloatText(p.y);
  }
  return std::nullopt;
}
