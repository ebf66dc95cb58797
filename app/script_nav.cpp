/*
 * Answers script commands that name the active scene or drag the pointer between two points. Word
 * counts and numbers are checked before any input is fed, so a malformed command throws without
 * leaving the pointer pressed.
 */
#include "app/script_nav.h"

#include <ostream>

#include "platform/args.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"

using namespace platform;

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void Usage(const std::vector<std::string>& w, size_t count, const char* usage) {
  if (w.size() != count) throw ArgError{std::string("usage: ") + usage};
}

float Number(const std::string& word) {
  auto v = ParseFloat(word);
  if (!v) throw ArgError{"not a number: '" + word + "'"};
  return *v;
}

// One frame with the pointer pressed at `from`, FRAMES frames moving it, one releasing it.
bool Drag(Vec2 from, Vec2 to, int frames) {
  // The press gets a frame of its own, so the engine sees it at the start point before any
  // movement.
  Input::FeedButton(true, from);
  if (!Engine::Step(kFrame)) return false;
  for (int k = 1; k <= frames; ++k) {
    // Dividing by the frame count needs it to be 1 or more, which the command checks. From x 0 to
    // 100 in 4 frames, the moves land on 25, 50, 75 and 100.
    const float t = static_cast<float>(k) / static_cast<float>(frames);
    Input::FeedMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    if (!Engine::Step(kFrame)) return false;
  }
  Input::FeedButton(false, to);
  return Engine::Step(kFrame);
}

}  // namespace

std::optional<bool> ExecuteNavCommand(const std::vector<std::string>& w, std::ostream& out) {
  const std::string& cmd = w[0];
  if (cmd == "active-scene") {
    Usage(w, 1, "active-scene");
    const std::string name = SceneManager::Get().activeName();
    out << (name.empty() ? "none" : name) << "\n";
    return true;
  }
  if (cmd == "drag") {
    Usage(w, 6, "drag X0 Y0 X1 Y1 FRAMES");
    const auto frames = ParseInt(w[5]);
    if (!frames || *frames < 1) throw ArgError{"drag takes a frame count of 1 or more"};
    return Drag({Number(w[1]), Number(w[2])}, {Number(w[3]), Number(w[4])}, *frames);
  }
  // An empty answer tells the caller that the command is not one of these, as opposed to false,
  // which means the engine stopped.
  return std::nullopt;
}

}  // namespace app
