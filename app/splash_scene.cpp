/*
 * Puts together the first scene's object tree and returns. The confetti and the logo are children
 * of one canvas, added in that order, while the camera and the Splash component sit on objects of
 * their own. The logo's Animator carries the motion: an entry state leads into two states that
 * name each other, so the bobbing has no end of its own.
 */
#include "app/splash_scene.h"

#include "app/assets.h"
#include "app/audio_objects.h"
#include "app/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/camera.h"
#include "shell/splash.h"
#include "shell/ui_responsive.h"

using namespace platform;

namespace app {

namespace {
constexpr ColorF kSplashBackground{1.0f, 0.93f, 0.62f, 1};
}  // namespace

void BuildSplashScene(Scene& scene) {
  AddAudioObjects(scene);  // the music starts with the first scene
  scene.CreateObject("Main Camera").AddComponent<Camera>().backgroundColor = kSplashBackground;
  scene.CreateObject("Splash").AddComponent<Splash>();

  GameObject& ui = scene.CreateObject("Canvas");
  ui.AddComponent<UiCanvas>();
  ui.AddComponent<UiResponsive>();
  ui.AddComponent<UiRect>().Stretch();

  // Confetti bursts from behind the title as it pops in.
  GameObject& confetti = ui.AddChild("SplashConfetti");
  // Same anchor and offset as the logo, so the two share a centre; move them together.
  confetti.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, -20}, {10, 10});
  auto& burst = confetti.AddComponent<ParticleEffect>();
  burst.count = 40;
  burst.lifetime = 1.6f;
  burst.gravity = 500;
  burst.colors = {palette::kCoral, palette::kSea,  palette::kLeaf,
                  palette::kGrape, palette::kPink, palette::kTeal};

  GameObject& logo = ui.AddChild("SplashLogo");
  logo.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, -20}, {640, 320});
  auto& image = logo.AddComponent<Image>();
  image.sprite = AssetSprite("logo.png");
  image.raycastTarget = false;
  // Keeps the logo from showing at full size before the intro, which itself begins at 0.3.
  logo.localScale = {0, 0, 1};

  // Pops in, then bobs gently until the home screen comes.
  auto& anim = logo.AddComponent<Animator>();
  AnimState& in = anim.AddState("intro", 0.7f);
  in.Scale(Vec3{0.3f, 0.3f, 1}, {1, 1, 1}, Ease::OutBack).Fade(0, 1, Ease::Linear);
  in.next = "up";
  // Travels 12 pixels, from -20 to -32 and back, at 0.9 s each way: one bob takes 1.8 s.
  anim.AddState("up", 0.9f).Move(std::nullopt, {0, -32, 0}).next = "down";
  anim.AddState("down", 0.9f).Move(std::nullopt, {0, -20, 0}).next = "up";
}

}  // namespace app
