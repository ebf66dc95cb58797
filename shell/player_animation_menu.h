// A menu shown and hidden by its animation: ShowHidePlayer inverts the bool parameter "Show"
// of the Animator on PanelMenu. Without a panel or an animator it does nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"

class PlayerAnimationMenu : public platform::Behaviour {
 public:
  static constexpr const char* kShowParameter = "Show";
  platform::GameObject* PanelMenu = nullptr;  // set by the scene

  void ShowHidePlayer();

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;  // Show (0, 1, none)
};
