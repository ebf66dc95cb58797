// Shows an object's localPosition on its widget rectangle: the carousel moves its container
// and places its items through localPosition, which widget layout does not read (it does read
// localScale). Once a frame, after every Update, the rectangle's anchored position becomes its
// position at creation plus localPosition (reference pixels, y up).
#pragma once

#include "platform/math.h"
#include "platform/object.h"

//
// With a `source`, the widget shows that object's localPosition (and, with followScale, takes
// its localScale) instead of its own: a shadow that moves and grows with a card.
class TransformToUi : public platform::Behaviour {
 public:
  platform::GameObject* source = nullptr;
  bool followScale = false;

  void Awake() override;
  void LateUpdate() override;
  // Applies the transform now (a scene builder that placed the objects already, tests).
  void Apply();

 private:
  platform::Vec2 basePosition_{};
  bool captured_ = false;
};
