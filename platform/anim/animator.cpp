/*
 * Steps the state machine once per Advance: a matching transition is taken, the clock moves on,
 * the pose is written to the widgets, and a finished state fires its event and may lead to the
 * next. Play and the `next` step both go through Enter, which notes each track's start value;
 * ApplyPose reads those by track index, so the tracks of the current state must stay as they were
 * on entry. Poses are computed from the start and end values on each call, so rounding errors do
 * not build up.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace platform {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InOut:
      // At t = 0.25 this gives 0.0625 * 2.5 = 0.156, behind the linear value; at 0.5 the two meet.
      return t * t * (3 - 2 * t);
    case Ease::OutBack: {
      // The common "back" ease-out: a cubic through (0, 0) and (1, 1) with slope 0 at the
      // end that overshoots by about 10 % on the way.
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // u runs from -1 to 0. At t = 0.5 the result is 1 - 0.338 + 0.425 = 1.088, already past the
      // target.
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

namespace {

// A widget's place in its parent is its anchoredPosition (z stays in localPosition).
Vec3 LocalPosition(const GameObject& o) {
  if (auto* rect = o.GetComponent<UiRect>())
    return {rect->anchoredPosition.x, rect->anchoredPosition.y, o.localPosition.z};
  return o.localPosition;
}

void SetLocalPosition(GameObject& o, Vec3 v) {
  if (auto* rect = o.GetComponent<UiRect>()) {
    rect->anchoredPosition = {v.x, v.y};
    o.localPosition.z = v.z;
    return;
  }
  o.localPosition = v;
}

}  // namespace

AnimState& AnimState::Scale(std::optional<Vec3> from, Vec3 to, Ease ease, std::string target) {
  tracks.push_back({std::move(target), AnimTrack::Property::LocalScale, from, to, ease});
  return *this;
}

AnimState& AnimState::Move(std::optional<Vec3> from, Vec3 to, Ease ease, std::string target) {
  tracks.push_back({std::move(target), AnimTrack::Property::LocalPosition, from, to, ease});
  return *this;
}

// Alpha travels in x of a Vec3, so that one track type and one interpolation serve all properties.
AnimState& AnimState::Fade(std::optional<float> from, float to, Ease ease, std::string target) {
  std::optional<Vec3> start;
  if (from) start = Vec3{*from, 0, 0};
  tracks.push_back({std::move(target), AnimTrack::Property::Alpha, start, Vec3{to, 0, 0}, ease});
  return *this;
}

AnimState& Animator::AddState(std::string name, float length) {
  AnimState& s = states_.emplace_back();
  s.name = std::move(name);
  s.length = std::max(0.0f, length);
  // The first state added becomes the default unless one was named before.
  if (defaultState.empty()) defaultState = s.name;
  return s;
}

void Animator::AddParameter(std::string name, bool value) { parameters_.push_back({std::move(name), value}); }

void Animator::AddTransition(std::string from, std::string to, std::string parameter, bool value) {
  // Order matters: TakeTransition tries them as added and the first match wins.
  transitions_.push_back({std::move(from), std::move(to), std::move(parameter), value});
}

const AnimState* Animator::FindState(std::string_view name) const {
  for (const AnimState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(std::string_view stateName) {
  const AnimState* state = FindState(stateName);
  if (!state) {
    Log::Error("Animator on '" + (owner() ? gameObject().name : std::string("?")) + "': no state '" +
               std::string(stateName) + "'");
    return;
  }
  chain_ = state->name;
  Enter(*state);
}

// Leaves chain_ alone, which is what separates a `next` step from Play. plays_ goes up for both.
void Animator::Enter(const AnimState& state) {
  ++plays_;
  current_ = state.name;
  time_ = 0;
  ended_ = false;
  // All start values are read before ApplyPose writes anything. A track whose target is missing
  // still gets an entry, so the indices match the tracks.
  entryValues_.clear();
  for (const AnimTrack& track : state.tracks) {
    Vec3 v{};
    if (GameObject* o = Target(track.target)) {
      if (track.property == AnimTrack::Property::LocalPosition) v = LocalPosition(*o);
      if (track.property == AnimTrack::Property::LocalScale) v = o->localScale;
      if (track.property == AnimTrack::Property::Alpha) {
        auto* group = o->GetComponent<CanvasGroup>();
        // A widget without a CanvasGroup counts as fully opaque; ApplyPose adds the group when it
        // first writes an alpha.
        v.x = group ? group->alpha : 1.0f;
      }
    }
    entryValues_.push_back(v);
  }
  // The first pose is set right away, so the widget is not left in its old pose until the next
  // Advance. A state of zero length goes straight to its end pose.
  ApplyPose(state, state.length > 0 ? 0.0f : 1.0f);
}

// Walks one child name per turn. For "Panel/Icon" it looks up "Panel", moves begin to 6, then
// looks up "Icon" there. A missing child ends the walk with null.
GameObject* Animator::Target(const std::string& path) const {
  if (!owner()) return nullptr;
  GameObject* o = &gameObject();
  size_t begin = 0;
  while (o && begin < path.size()) {
    size_t slash = path.find('/', begin);
    if (slash == std::string::npos) slash = path.size();
    o = o->FindChild(std::string_view(path).substr(begin, slash - begin));
    begin = slash + 1;
  }
  return o;
}

void Animator::ApplyPose(const AnimState& state, float t) {
  for (size_t i = 0; i < state.tracks.size(); ++i) {
    const AnimTrack& track = state.tracks[i];
    GameObject* o = Target(track.target);
    if (!o) continue;
    const Vec3 a = track.from ? *track.from : entryValues_[i];
    const float k = ApplyEase(track.ease, t);
    // k may exceed 1 with OutBack: a scale going from 0 to 1 reaches 1.088 halfway through.
    const Vec3 v = a + (track.to - a) * k;
    switch (track.property) {
      case AnimTrack::Property::LocalPosition:
        SetLocalPosition(*o, v);
        break;
      case AnimTrack::Property::LocalScale:
        o->localScale = v;
        break;
      case AnimTrack::Property::Alpha: {
        auto* group = o->GetComponent<CanvasGroup>();
        if (!group) group = &o->AddComponent<CanvasGroup>();
        group->alpha = v.x;
        break;
      }
    }
  }
}

void Animator::SetBool(std::string_view parameter, bool value) {
  for (Parameter& p : parameters_)
    if (p.name == parameter) {
      // Only stores the value; the transition is taken in the next Advance, so several calls
      // before it act together.
      p.value = value;
      return;
    }
  Log::Error("Animator on '" + (owner() ? gameObject().name : std::string("?")) + "': no parameter '" +
             std::string(parameter) + "'");
}

bool Animator::GetBool(std::string_view parameter) const {
  for (const Parameter& p : parameters_)
    if (p.name == parameter) return p.value;
  return false;
}

bool Animator::HasParameter(std::string_view parameter) const {
  return std::any_of(parameters_.begin(), parameters_.end(),
                     [&](const Parameter& p) { return p.name == parameter; });
}

void Animator::Start() {
  // OnEnable or a caller may have chosen a state already, which must not be restarted here. The
  // FindState test keeps an animator without a default state from logging an error.
  if (current_.empty() && FindState(defaultState)) Play(defaultState);
}

void Animator::OnEnable() {
  if (FindState(defaultState)) Play(defaultState);
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::TakeTransition() {
  for (const Transition& t : transitions_) {
    if (t.to == current_ || (!t.from.empty() && t.from != current_)) continue;
    if (t.from.empty() && t.to == chain_) continue;  // its state has played: stay where it led
    if (GetBool(t.parameter) != t.value) continue;
    Play(t.to);
    // One transition per Advance at most.
    return;
  }
}

void Animator::Advance(float seconds) {
  // Covers an Advance that comes before Start.
  if (current_.empty() && FindState(defaultState)) Play(defaultState);
  TakeTransition();
  const AnimState* state = FindState(current_);
  if (!state) return;
  time_ += std::max(0.0f, seconds);
  if (state->loop && state->length > 0) {
    while (time_ >= state->length) time_ -= state->length;
    // The surplus carries over: with a length of 0.5, a clock at 0.65 wraps to 0.15 and the pose
    // is taken at 0.3.
    ApplyPose(*state, time_ / state->length);
    return;
  }
  ApplyPose(*state, state->length > 0 ? std::min(1.0f, time_ / state->length) : 1.0f);
  // A finished state keeps writing its end pose each frame, but gets past this line only once per
  // entry.
  if (ended_ || time_ < state->length) return;
  ended_ = true;
  const unsigned playsBefore = plays_;
  const std::string next = state->next;  // the event may do anything, even add states
  if (state->onEnd) Log::Guarded("Animation event of '" + state->name + "'", [&] { state->onEnd(); });
  // An event that played a state, even this same one, has raised plays_, and then `next` is
  // dropped.
  if (plays_ == playsBefore && !next.empty()) {
    if (const AnimState* following = FindState(next)) {
      Enter(*following);  // the same chain: chain_ stays
    } else {
      Play(next);  // logs the unknown name
    }
  }
}

std::optional<std::string> Animator::GetField(std::string_view field) const {
  if (field == "state") return current_;
  if (HasParameter(field)) return std::string(GetBool(field) ? "1" : "0");
  return std::nullopt;
}

}  // namespace platform
