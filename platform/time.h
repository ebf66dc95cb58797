// The frame clock, the time scale and the one shared random generator.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Time {
 public:
  static double time() { return time_; }  // scaled seconds since start
  static double unscaledTime() { return unscaledTime_; }
  static float deltaTime() { return delta_; }  // scaled seconds of this frame
  static float timeScale() { return scale_; }
  static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  static int64_t frameCount() { return frames_; }

  // Engine only: advance by `unscaledDelta` seconds at the start of a frame.
  static void Advance(double unscaledDelta);
  static void Reset();

 private:
  static inline double time_ = 0, unscaledTime_ = 0;
  static inline float delta_ = 0, scale_ = 1;
  static inline int64_t frames_ = 0;
};

// Uniform random numbers from one seedable generator (mt19937).
class Random {
 public:
  static void Seed(uint32_t seed) { engine().seed(seed); }
  static int Range(int minInclusive, int maxExclusive);  // min when max <= min
  static float Range(float minInclusive, float maxInclusive);
  static float Value() { return Range(0.0f, 1.0f); }
  static std::mt19937& engine();
};

}  // namespace platform
