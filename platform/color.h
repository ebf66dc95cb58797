// Colour value types. Pure standard C++: the pixel code in brushes/ reads this header too.
#pragma once

#include <cstdint>

// Colour of four bytes r, g, b, a.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Colour of four floats in 0..1.
struct ColorF {
  float r = 0, g = 0, b = 0, a = 0;
  static ColorF From(Rgba c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
  friend bool operator==(const ColorF&, const ColorF&) = default;
};

namespace colors {
inline constexpr ColorF kWhite{1, 1, 1, 1};
inline constexpr ColorF kBlack{0, 0, 0, 1};
inline constexpr ColorF kGrey{0.5f, 0.5f, 0.5f, 1};
inline constexpr ColorF kClear{0, 0, 0, 0};
}  // namespace colors
