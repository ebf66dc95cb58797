/*
 * Sets the match mode and weight of a canvas scaler from the screen height at Start. The two
 * components differ only in the weight they pass to MatchByWeight. Both answer GetField through
 * ScalerField, which reads the scaler itself and so reports its current values.
 */
#include "shell/ui_responsive.h"

#include "platform/args.h"
#include "platform/camera.h"
#include "platform/ui.h"

using namespace platform;

namespace {

void MatchByWeight(GameObject& object, float weightUpToTall) {
  auto* scaler = object.GetComponent<UiCanvas>();
  if (!scaler) return;
  scaler->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // The limit itself counts as small: a height of 1300 takes the weight passed in, 1301 takes 0.
  scaler->matchWidthOrHeight = Screen::height() <= kUiResponsiveTallScreen ? weightUpToTall : 0.0f;
}

std::optional<std::string> ScalerField(const GameObject& object, std::string_view field) {
  auto* scaler = object.GetComponent<UiCanvas>();
  if (field == "matchWidthOrHeight") return scaler ? FloatText(scaler->matchWidthOrHeight) : "none";
  if (field == "screenMatchMode") {
    if (!scaler) return "none";
    switch (scaler->screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight:
        return "MatchWidthOrHeight";
      case ScreenMatchMode::Expand:
        return "Expand";
      case ScreenMatchMode::Shrink:
        return "Shrink";
    }
  }
  // Reached for an unknown field name, and for a match mode outside the three cases above.
  return std::nullopt;
}

}  // namespace

void UiResponsive::Start() { MatchByWeight(gameObject(), 0.5f); }

std::optional<std::string> UiResponsive::GetField(std::string_view field) const {
  return ScalerField(gameObject(), field);
}

void UiResponsiveSelect::Start() { MatchByWeight(gameObject(), 1.0f); }

std::optional<std::string> UiResponsiveSelect::GetField(std::string_view field) const {
  return ScalerField(gameObject(), field);
}
