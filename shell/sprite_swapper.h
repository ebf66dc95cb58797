// Gives a toggle button its on or off look by switching the picture of the image on the
// same object. It starts showing the enabled look: the image keeps the picture the scene
// gave it, so that picture should be `enabledSprite`.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class SpriteSwapper : public platform::Behaviour {
 public:
  platform::SpritePtr enabledSprite, disabledSprite;  // set by the scene

  bool m_swapped = true;               // true: the enabled look is shown
  platform::Image* m_image = nullptr;  // the image on the same object

  void Awake() override;
  // Enabled -> disabled -> enabled ...; the first swap after creation shows the disabled look.
  void SwapSprite();

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};
