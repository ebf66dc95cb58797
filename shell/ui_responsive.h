// Choose, once when their object starts, how the canvas scaler on the same object fits the
// screen: match width or height by a weight picked from the screen height. Screens up to
// 1300 pixels high (phones in landscape, small windows) get UiResponsive's even blend or
// UiResponsiveSelect's fit to the height; taller screens fit the width with both. A later
// change of size or orientation is not followed.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"

inline constexpr int kUiResponsiveTallScreen = 1300;  // pixels; taller screens fit the width

class UiResponsive : public platform::Behaviour {
 public:
  void Start() override;  // weight 0.5 up to 1300 pixels high, else 0
  std::optional<std::string> GetField(std::string_view field) const override;
};

class UiResponsiveSelect : public platform::Behaviour {
 public:
  void Start() override;  // weight 1 up to 1300 pixels high, else 0
  std::optional<std::string> GetField(std::string_view field) const override;
};
