/*
 * Answers script commands that name the active scene, simulate a pointer drag or settle the
 * parental gate. A drag feeds input and steps the engine frame by frame, and its false result,
 * meaning the engine stopped, travels back to the caller.
 */
#include "app/script_flow.h"

#include <ostream>

#include "platform/args.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "shell/parental_gate.h"

using namespace platform;

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames + 2 engine steps: one for the press, one for each move, one for the release. The
// caller must pass at least 1.
bool Drag(Vec2 from, Vec2 to, int frames) {
  Input::FeedButton(true, from);
  if (!Engine::Step(kFrame)) return false;
  for (int i = 1; i <= frames; ++i) {
    // Counting from 1 makes the last move land on the target: with 4 frames, t is 0.25, 0.5, 0.75,
    // 1.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Input::FeedMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    if (!Engine::Step(kFrame)) return false;
  }
  Input::FeedButton(false, to);
  return Engine::Step(kFrame);
}

}  // namespace

std::optional<bool> ExecuteFlowCommand(const std::vector<std::string>& w, std::ostream& out) {
  const std::string& cmd = w[0];
  if (cmd == "active-scene") {
    if (w.size() != 1) throw ArgError{"usage: active-scene"};
    const std::string name = SceneManager::Get().activeName();
    out << (name.empty() ? "none" : name) << "\n";
    return true;
  }
  if (cmd == "drag") {
    if (w.size() != 6) throw ArgError{"usage: drag X0 Y0 X1 Y1 FRAMES"};
    auto frames = ParseInt(w[5]);
    if (!frames || *frames < 1 || *frames > 6000)
      throw ArgError{"drag takes 1 to 6000 frames, not '" + w[5] + "'"};
    return Drag({NumberWord(w[1]), NumberWord(w[2])}, {NumberWord(w[3]), NumberWord(w[4])}, *frames);
  }
  if (cmd == "gate") {
    if (w.size() != 2 || (w[1] != "pass" && w[1] != "cancel")) throw ArgError{"usage: gate pass|cancel"};
    ParentalGate* gate = ParentalGate::Instance();
    // A gate object may exist without showing, so both conditions are checked before it is passed
    // or cancelled.
    if (!gate || !gate->showing()) throw ArgError{"no parental gate is showing"};
    if (w[1] == "pass") {
      gate->Pass();
    } else {
      gate->Cancel();
    }
    return true;
  }
  return std::nullopt;
}

}  // namespace app
