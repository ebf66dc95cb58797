/*
 * Builds the transition overlay and ties it to its LoadSceneManager in both directions: the
 * manager holds a pointer to the overlay, and the overlay's Animator calls the manager when a
 * closing or opening animation ends. The manager sits on the root and the animation on a child, so
 * hiding the child leaves the manager active.
 */
#include "app/transition_overlay.h"

#include "app/assets.h"
#include "app/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/ui.h"
#include "shell/ui_responsive.h"

using namespace platform;

namespace app {

namespace {
// Large enough to cover the screen from its centre at every size the interface is laid out
// for: the reference diagonal is about 1470 pixels, a portrait screen's about 1430.
constexpr float kDiscSize = 1700;
}  // namespace

LoadSceneManager& AddTransitionOverlay(Scene& scene) {
  GameObject& root = scene.CreateObject("Transitions");
  root.AddComponent<UiCanvas>();
  root.AddComponent<UiResponsive>();
  root.AddComponent<GraphicRaycaster>();
  root.AddComponent<UiRect>().Stretch();
  auto& manager = root.AddComponent<LoadSceneManager>();

  GameObject& overlay = root.AddChild("TransitionOverlay");
  overlay.AddComponent<UiRect>().Stretch();
  // Keeps its default raycastTarget, while the disc and the star turn theirs off, so that this
  // image alone is meant to catch taps.
  auto& blocker = overlay.AddComponent<Image>();  // invisible, takes the taps
  blocker.color = colors::kClear;
  manager.overlay = &overlay;

  GameObject& disc = overlay.AddChild("TransitionDisc");
  disc.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {kDiscSize, kDiscSize});
  auto& discImage = disc.AddComponent<Image>();
  discImage.color = palette::kSun;
  // Half the side turns the square into a circle: a radius of 850, more than the 735 from the
  // centre to a corner of the 1470 diagonal.
  discImage.cornerRadius = kDiscSize / 2;
  discImage.raycastTarget = false;
  disc.localScale = {0, 0, 1};

  GameObject& star = overlay.AddChild("TransitionStar");
  star.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {180, 180});
  auto& starImage = star.AddComponent<Image>();
  starImage.sprite = AssetSprite("icons/sticker.png");
  starImage.raycastTarget = false;
  star.localScale = {0, 0, 1};

  auto& anim = overlay.AddComponent<Animator>();
  // Has no tracks, no next state and no callback, so it moves nothing and tells the manager
  // nothing.
  anim.AddState("idle", 0);
  AnimState& close = anim.AddState("end", kTransitionSeconds);
  // The last argument names the child to scale and must match the name given to AddChild above. z
  // stays 1 throughout.
  close.Scale(Vec3{0, 0, 1}, {1, 1, 1}, Ease::InOut, "TransitionDisc");
  close.Scale(Vec3{0, 0, 1}, {1, 1, 1}, Ease::OutBack, "TransitionStar");
  // Captures the manager by reference, so the manager must live as long as this animator can run.
  close.onEnd = [&manager] { manager._anim_pindah(); };
  AnimState& open = anim.AddState("end2", kTransitionSeconds);
  open.Scale(std::nullopt, {0, 0, 1}, Ease::InOut, "TransitionDisc");
  open.Scale(std::nullopt, {0, 0, 1}, Ease::InOut, "TransitionStar");
  open.onEnd = [&manager] { manager._anim_close(); };
  // An active overlay would take the taps meant for the menu even with its disc at size zero.
  overlay.SetActive(false);
  return manager;
}

}  // namespace app
