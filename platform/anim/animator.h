// A small animation state machine for widgets. Each state has a name, a length in seconds
// of scaled game time and tracks that tween a property of the animator's object (or of a
// descendant) over that length: local position, local scale, or the alpha of a CanvasGroup.
// Bool parameters drive transitions between states; a state may call an event when it has
// played to its end and then go on to a next state.
//
// Per frame (Update): transitions whose parameter matches are taken first, then the current
// state's clock advances, its pose is applied, and a state that reached its end calls its
// event (once per play) and moves on to `next` when one is set and the event did not switch
// state itself. The default state is entered when the animator starts and each time its
// object is shown again (OnEnable), so a panel shown anew starts from its first pose.
//
// A transition from any state ("") does not re-enter the chain it started: once "open" has
// played and gone on to its `next` "shown", the parameter that chose "open" still holds, and
// taking the transition again would replay the opening forever (a panel that never settles,
// redrawn every frame). Such a transition is taken again only after some other state has
// been played or chosen since.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

enum class Ease {
  Linear,
  InOut,    // smoothstep: slow start and end
  OutBack,  // overshoots a little and settles: a pop
};
float ApplyEase(Ease ease, float t);  // t in 0..1

struct AnimTrack {
  // LocalPosition of a widget (an object with a UiRect) is its anchoredPosition, reference
  // pixels; Alpha is a CanvasGroup's (added when missing) and uses x of the values.
  enum class Property { LocalPosition, LocalScale, Alpha };
  std::string target;  // child names from the animator's object, "Panel/Icon"; empty: itself
  Property property = Property::LocalScale;
  std::optional<Vec3> from;  // unset: the value the property has when the state begins
  Vec3 to{1, 1, 1};
  Ease ease = Ease::InOut;
};

struct AnimState {
  std::string name;
  float length = 0;   // seconds; 0 holds the end pose at once
  bool loop = false;  // loops restart the clock and never end (no event, no next)
  std::vector<AnimTrack> tracks;
  std::function<void()> onEnd;  // the end event
  std::string next;             // entered after the end, when set

  AnimState& Scale(std::optional<Vec3> from, Vec3 to, Ease ease = Ease::InOut, std::string target = "");
  AnimState& Move(std::optional<Vec3> from, Vec3 to, Ease ease = Ease::InOut, std::string target = "");
  AnimState& Fade(std::optional<float> from, float to, Ease ease = Ease::Linear, std::string target = "");
};

class Animator : public Behaviour {
 public:
  std::string defaultState;

  // Building (scene builders): states, bool parameters, transitions. A transition from ""
  // is taken from any state other than its target.
  AnimState& AddState(std::string name, float length);
  void AddParameter(std::string name, bool value = false);
  void AddTransition(std::string from, std::string to, std::string parameter, bool value);

  // Plays a state from its start (again, when it is the current one). An unknown name is
  // logged and changes nothing.
  void Play(std::string_view stateName);
  // Unknown parameters are logged and ignored by SetBool; GetBool answers false for them.
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;
  bool HasParameter(std::string_view parameter) const;

  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  bool stateEnded() const { return ended_; }
  const AnimState* FindState(std::string_view name) const;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Advance(float seconds);  // one frame's worth (Update passes the scaled frame time)

  // `get Animator.state`, `get Animator.PARAMETER`.
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  struct Parameter {
    std::string name;
    bool value = false;
  };
  struct Transition {
    std::string from, to, parameter;
    bool value = false;
  };
  void Enter(const AnimState& state);
  void ApplyPose(const AnimState& state, float t);
  GameObject* Target(const std::string& path) const;
  void TakeTransition();

  std::deque<AnimState> states_;  // a deque: AddState hands out references that must stay valid
  std::vector<Parameter> parameters_;
  std::vector<Transition> transitions_;
  std::string current_;
  float time_ = 0;
  bool ended_ = false;
  std::vector<Vec3> entryValues_;  // per track of the current state, for unset `from`
  unsigned plays_ = 0;             // counts Play calls, so an end event's own Play wins over `next`
  std::string chain_;              // the state played or chosen last; `next` steps keep it (see above)
};

}  // namespace platform
