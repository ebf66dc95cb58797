// Replays a particle effect where an image is: Lala switches the effect's object off and at
// once on again, so the burst starts from the beginning, then moves it to the image.
// For widgets a position is the centre of the widget's rectangle on screen; for other
// objects it is their world position.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"

class ControlParticle : public platform::Behaviour {
 public:
  platform::GameObject* Particle = nullptr;  // holds the ParticleEffect; set by the scene
  platform::GameObject* Image = nullptr;     // where the effect plays; set by the scene

  void Start() override;  // hides the effect
  void Lala();

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  // Particle (shown, hidden, none), position (the effect's position "X Y").
  std::optional<std::string> GetField(std::string_view field) const override;
};

// A position for ControlParticle: a widget's rectangle centre in screen pixels (z 0), else
// the object's world position.
platform::Vec3 PositionOf(const platform::GameObject& object);
// Moves `object` so that PositionOf answers (x, y) (the z of a world position becomes `z`).
void MoveTo(platform::GameObject& object, platform::Vec3 position);
