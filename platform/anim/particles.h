// A particle burst for widgets: small coloured dots and squares that fly out from the
// centre of the object's rectangle, fall, shrink and fade. Drawn with the widget tree, over
// the object's own graphics. Restartable: Play starts a fresh burst at any time, and by
// default the burst plays when the object starts and each time it is shown again.
// Positions and speeds are reference pixels (y down), so the burst scales with the canvas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class ParticleEffect : public Behaviour {
 public:
  struct Particle {
    Vec2 position, velocity;  // from the rectangle's centre, reference pixels (per second)
    float size = 10;          // reference pixels at birth
    float age = 0, lifetime = 1;
    ColorF color = colors::kWhite;
    bool round = true;  // a dot; else a small rounded square (confetti)
  };

  int count = 24;
  float lifetime = 0.9f;                 // seconds; each particle lives 60..100 % of it
  float speedMin = 250, speedMax = 650;  // reference pixels per second, in every direction
  float gravity = 900;                   // reference pixels per second squared, downward
  float sizeMin = 10, sizeMax = 22;      // reference pixels
  std::vector<ColorF> colors;            // one picked per particle; white when empty
  bool playOnEnable = true;              // a burst on Start and on each OnEnable

  void Play();  // a new burst, replacing what is left of the last one
  void Stop();  // removes every particle
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  int plays() const { return plays_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Advance(float seconds);  // moves, ages and drops particles (Update: the frame's scaled time)

  // The alpha (0..1) and size (reference pixels) a particle is drawn with now.
  static float AlphaOf(const Particle& p);
  static float SizeOf(const Particle& p);

  std::optional<std::string> GetField(std::string_view field) const override;  // isPlaying, plays, alive

 private:
  std::vector<Particle> particles_;
  int plays_ = 0;
};

}  // namespace platform
