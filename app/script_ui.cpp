/*
 * Answers script commands that find loaded objects by name and click them, describe them or locate
 * them on screen, and one that sends a key chord. Clicks and positions need a live object, while
 * the widget report also accepts inactive ones. Clicks and keys feed input and then step the
 * engine, so their answer is false once it stops; the two reports run no frame.
 */
#include "app/script_ui.h"

#include <cmath>
#include <ostream>

#include "platform/args.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

using namespace platform;

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void Usage(const std::vector<std::string>& w, size_t count, const char* usage) {
  if (w.size() != count) throw ArgError{std::string("usage: ") + usage};
}

// The first loaded object of that name that is active in the hierarchy.
GameObject* FindActive(const std::string& name) {
  GameObject* found = nullptr;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!found && o.name == name && IsLive(o)) found = &o;
  });
  return found;
}

// Unlike FindActive this accepts inactive objects, which lets `ui` report active=0 instead of
// failing.
GameObject* FindAny(const std::string& name) {
  GameObject* found = nullptr;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!found && o.name == name && !o.destroyed()) found = &o;
  });
  return found;
}

// A widget's centre; for a world object the centre of its mesh, else its position, on screen.
Vec2 ScreenCentre(const GameObject& o) {
  if (auto* rect = o.GetComponent<UiRect>()) {
    const Rect r = rect->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  Camera* camera = Camera::main();
  if (!camera) throw ArgError{"'" + o.name + "' is no widget and there is no camera"};
  Vec3 centre = o.WorldPosition();
  if (auto* filter = o.GetComponent<MeshFilter>();
      filter && filter->mesh && !filter->mesh->vertices.empty()) {
    centre = {};
    // This is the mean of the vertices, not the middle of their bounds: x values 0, 0 and 3 give
    // 1.
    for (const Vec3& v : filter->mesh->vertices) centre = centre + v;
    centre = centre * (1.0f / static_cast<float>(filter->mesh->vertices.size()));
  }
  return camera->WorldToScreenPoint(centre);
}

// A widget's screen rectangle; for a world object the screen bounds of its mesh (or its
// position, 0 x 0). Rounded to whole pixels, origin top left.
void PrintWhere(const std::string& name, std::ostream& out) {
  GameObject* o = FindActive(name);
  if (!o) throw ArgError{"no active object named '" + name + "'"};
  Rect r;
  if (auto* rect = o->GetComponent<UiRect>()) {
    r = rect->ScreenRect();
  } else {
    Camera* camera = Camera::main();
    if (!camera) throw ArgError{"'" + o->name + "' is no widget and there is no camera"};
    auto* filter = o->GetComponent<MeshFilter>();
    if (filter && filter->mesh && !filter->mesh->vertices.empty()) {
      // The bounds start inside out, so the first vertex sets all four. The check for an empty
      // mesh above keeps these start values from being printed.
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (const Vec3& v : filter->mesh->vertices) {
        const Vec2 p = camera->WorldToScreenPoint(v);
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
      }
      r = {x0, y0, x1 - x0, y1 - y0};
    } else {
      const Vec2 p = camera->WorldToScreenPoint(o->WorldPosition());
      r = {p.x, p.y, 0, 0};
    }
  }
  out << name << " " << std::lround(r.x) << " " << std::lround(r.y) << " " << std::lround(r.w) << " "
      << std::lround(r.h) << "\n";
}

// Press and release fall in separate frames. The point is worked out once, before the press, so
// the release lands there even if the object moves in between.
bool Click(const std::string& name) {
  GameObject* o = FindActive(name);
  if (!o) throw ArgError{"no active object named '" + name + "'"};
  const Vec2 p = ScreenCentre(*o);
  Input::FeedButton(true, p);
  if (!Engine::Step(kFrame)) return false;
  Input::FeedButton(false, p);
  return Engine::Step(kFrame);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

void PrintWidget(const std::string& name, std::ostream& out) {
  GameObject* o = FindAny(name);
  if (!o) throw ArgError{"no object named '" + name + "'"};
  auto* button = o->GetComponent<Button>();
  // A button's target graphic takes precedence over a graphic on the object itself, since it may
  // sit on another object.
  Graphic* g = button && button->targetGraphic ? button->targetGraphic : o->GetComponent<Graphic>();
  out << name << " active=" << (IsLive(*o) ? 1 : 0)
      << " interactable=" << (!button || button->interactable ? 1 : 0);
  if (g) {
    // The int casts matter: a uint8_t would be streamed as a character.
    out << " tint=" << int(Byte(g->color.r)) << "," << int(Byte(g->color.g)) << "," << int(Byte(g->color.b))
        << "," << int(Byte(g->color.a));
  } else {
    out << " tint=none";
  }
  // Casting a null graphic gives null, so an object without one reports image=none.
  auto* image = dynamic_cast<Image*>(g);
  const bool hasImage = image && image->sprite && image->sprite->texture;
  out << " image="
      << (hasImage && !image->sprite->texture->name.empty() ? image->sprite->texture->name
          : hasImage                                        ? "unnamed"
                                                            : "none")
      << "\n";
}

// "ctrl+shift+z": modifiers, then one letter, a bracket or "escape".
std::pair<Key, KeyMods> ParseChord(const std::string& chord) {
  KeyMods mods;
  std::string rest = chord;
  // Peels one modifier per round: "ctrl+shift+z" leaves "shift+z", then "z". A plus at the very
  // end is not taken as a separator, so "ctrl+" falls through to the unknown key error.
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    const std::string mod = rest.substr(0, plus);
    if (mod == "ctrl")
      mods.ctrl = true;
    else if (mod == "shift")
      mods.shift = true;
    else
      throw ArgError{"unknown modifier '" + mod + "' (ctrl, shift)"};
    rest = rest.substr(plus + 1);
  }
  if (rest == "escape" || rest == "esc") return {Key::Escape, mods};
  // The cast relies on Key giving letters and brackets their character codes. Capitals are
  // refused; shift is written as a modifier.
  if (rest.size() == 1 && ((rest[0] >= 'a' && rest[0] <= 'z') || rest[0] == '[' || rest[0] == ']'))
    return {static_cast<Key>(rest[0]), mods};
  throw ArgError{"unknown key '" + rest + "' (a letter, [, ] or escape)"};
}

}  // namespace

std::optional<bool> ExecuteUiCommand(const std::vector<std::string>& w, std::ostream& out) {
  const std::string& cmd = w[0];
  if (cmd == "click") {
    Usage(w, 2, "click NAME");
    return Click(w[1]);
  }
  if (cmd == "ui") {
    Usage(w, 2, "ui NAME");
    PrintWidget(w[1], out);
    return true;
  }
  if (cmd == "where") {
    Usage(w, 2, "where NAME");
    PrintWhere(w[1], out);
    return true;
  }
  if (cmd == "key") {
    Usage(w, 2, "key CHORD (for example ctrl+z, ], escape)");
    // Parsing comes before feeding, so a bad chord throws with no key sent and no frame run.
    const auto [key, mods] = ParseChord(w[1]);
    Input::FeedKey(key, mods);
    return Engine::Step(kFrame);
  }
  return std::nullopt;
}

}  // namespace app
