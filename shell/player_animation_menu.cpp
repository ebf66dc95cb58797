/*
 * Flips a bool parameter of a panel's Animator and reports it. No copy is kept here:
 * ShowHidePlayer and GetField look the Animator up at each call and use its current value.
 */
#include "shell/player_animation_menu.h"

#include "platform/anim/animator.h"
#include "platform/args.h"

using namespace platform;

void PlayerAnimationMenu::ShowHidePlayer() {
  auto* animator = PanelMenu ? PanelMenu->GetComponent<Animator>() : nullptr;
  if (animator) animator->SetBool(kShowParameter, !animator->GetBool(kShowParameter));
}

bool PlayerAnimationMenu::Invoke(std::string_view operation, const Args& args) {
  if (operation != "ShowHidePlayer") return false;
  ExpectArgs(args, 0);
  ShowHidePlayer();
  return true;
}

std::optional<std::string> PlayerAnimationMenu::GetField(std::string_view field) const {
  if (field != kShowParameter) return std::nullopt;
  auto* animator = PanelMenu ? PanelMenu->GetComponent<Animator>() : nullptr;
  // Keeps a missing panel or animator distinct from a parameter that is off.
  if (!animator) return std::string("none");
  return std::string(animator->GetBool(kShowParameter) ? "1" : "0");
}
