/*
 * Simulates a burst of particles: Play replaces the list with random ones, and Advance moves and
 * ages them and drops those whose time is up. AlphaOf and SizeOf work out the look from age and
 * lifetime alone, so drawing changes no state.
 */
#include "platform/anim/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/time.h"

namespace platform {

void ParticleEffect::Play() {
  ++plays_;
  particles_.clear();
  // A negative count would turn into a huge size in reserve.
  const int n = std::clamp(count, 0, 1000);
  particles_.reserve(n);
  for (int i = 0; i < n; ++i) {
    Particle p;
    const float angle = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    const float speed = Random::Range(speedMin, speedMax);
    // A little upward bias, so the burst rises before it falls.
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed - speedMin * 0.5f};
    p.size = Random::Range(sizeMin, sizeMax);
    // The floor keeps the lifetime above zero, since AlphaOf and SizeOf divide by it.
    p.lifetime = std::max(0.05f, lifetime * Random::Range(0.6f, 1.0f));
    p.color = colors.empty() ? colors::kWhite : colors[Random::Range(0, static_cast<int>(colors.size()))];
    p.round = Random::Range(0, 2) == 0;
    particles_.push_back(p);
  }
}

void ParticleEffect::Stop() { particles_.clear(); }

void ParticleEffect::Start() {
  if (playOnEnable && plays_ == 0) Play();  // shown before its first frame: it played then
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::Update() { Advance(Time::deltaTime()); }

void ParticleEffect::Advance(float seconds) {
  const float dt = std::max(0.0f, seconds);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position: with gravity 900 and a step of 0.02 s, it gains 18 and
    // adds 0.36 pixels of fall in that same step.
    p.velocity.y += gravity * dt;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

// Full strength for the first half of the life, then a linear fade to nothing.
float ParticleEffect::AlphaOf(const Particle& p) {
  // At age 0.6 of 0.8, left is 0.25 and the alpha 0.5.
  const float left = 1 - p.age / p.lifetime;
  return std::clamp(left * 2, 0.0f, 1.0f);
}

float ParticleEffect::SizeOf(const Particle& p) {
  // Shrinks to half the birth size, not to nothing; the fade hides the rest.
  return p.size * (1 - 0.5f * std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

std::optional<std::string> ParticleEffect::GetField(std::string_view field) const {
  if (field == "isPlaying") return std::string(isPlaying() ? "1" : "0");
  if (field == "plays") return std::to_string(plays_);
  if (field == "alive") return std::to_string(particles_.size());
  return std::nullopt;
}

}  // namespace platform
