// Shows an object's transform on its widget rectangle: the carousel moves its container and
// scales its items through localPosition and localScale, which widget layout does not read.
// Once a frame, after every Update, the rectangle's anchored position becomes its position at
// creation plus localPosition (reference pixels, y up), and its size its size at creation
// times localScale.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

class TransformToUi : public platform::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  // Applies the transform now (a scene builder that placed the objects already, tests).
  void Apply();

 private:
  platform::Vec2 basePosition_{}, baseSize_{};
  bool captured_ = false;
};
