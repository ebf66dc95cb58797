#include "platform/time.h"

#include <algorithm>

#include "platform/task.h"

namespace platform {

void Time::Advance(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++frames_;
  unscaledTime_ += unscaledDelta;
  // The clock itself sums in double: summed floats would drift visibly within minutes.
  double scaled = unscaledDelta * scale_;
  delta_ = static_cast<float>(scaled);
  time_ += scaled;
}

void Time::Reset() {
  time_ = unscaledTime_ = 0;
  delta_ = 0;
  scale_ = 1;
  frames_ = 0;
}

double ScaledTimeNow() { return Time::time(); }

std::mt19937& Random::engine() {
  // Default-seeded, so runs repeat until someone calls Seed.
  static std::mt19937 generator;
  return generator;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
  return pick(engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  // A raw 32-bit draw over its whole range reaches both ends, which
  // uniform_real_distribution (half open) does not.
  double t = static_cast<double>(engine()()) / static_cast<double>(std::mt19937::max());
  double v = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
  float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace platform
