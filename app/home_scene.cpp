/*
 * Builds the home screen as one tree of objects, wires its clicks, and then keeps it fitting the
 * window. BuildHomeScene makes the canvas and the components that run the panels, the menu and the
 * burst, then the buttons and the two panels, and hands the finished cards to those components.
 * The click handlers hold references to the components, so what they act on can be filled in after
 * the buttons exist. The buttons made here go through Clicked, which plays the sound before the
 * action. HomeLayout sets the card widths and the title again on every Update.
 */
#include "app/home_scene.h"

#include <algorithm>
#include <string>

#include "app/ads_objects.h"
#include "app/assets.h"
#include "app/audio_objects.h"
#include "app/links.h"
#include "app/parental_gate_ui.h"
#include "app/promo_ui.h"
#include "app/transition_overlay.h"
#include "app/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/camera.h"
#include "platform/preferences.h"
#include "shell/control_particle.h"
#include "shell/manager_panel.h"
#include "shell/music_button.h"
#include "shell/player_animation_menu.h"
#include "shell/sound_button.h"
#include "shell/ui_responsive.h"

using namespace platform;

namespace app {

namespace {

// The full card sizes. HomeLayout narrows the widths on small screens but keeps these heights.
constexpr Vec2 kSettingsCard{560, 320};
constexpr Vec2 kMoreCard{860, 500};
constexpr float kCardMargin = 24;  // reference pixels kept free beside a card on narrow screens
constexpr ColorF kBackdrop{0.1f, 0.12f, 0.2f, 0.4f};

// A click: the sound first, then what the button does.
std::function<void()> Clicked(std::function<void()> action) {
  // The action is moved into the returned closure, which outlives this call; an empty action
  // leaves a button that only clicks.
  return [action = std::move(action)] {
    PlayClickSound();
    if (action) action();
  };
}

// Soft circles behind everything, for a friendlier background.
void Decorate(GameObject& ui) {
  struct Blob {
    Vec2 anchor, pos;
    float size;
    ColorF color;
  };
  const Blob blobs[] = {{{0, 1}, {90, -40}, 420, {1, 1, 1, 0.35f}},
                        {{1, 1}, {-60, -80}, 320, {1, 1, 1, 0.4f}},
                        {{1, 0}, {-260, 40}, 180, {1, 0.75f, 0.85f, 0.4f}},
                        {{0, 0}, {330, 210}, 120, {0.75f, 0.95f, 0.8f, 0.5f}}};
  int i = 0;
  for (const Blob& b : blobs) {
    GameObject& o = ui.AddChild("Blob" + std::to_string(i++));
    o.AddComponent<UiRect>().Place(b.anchor, b.pos, {b.size, b.size});
    auto& img = o.AddComponent<Image>();
    img.color = b.color;
    // Half the side as corner radius turns the square into a circle.
    img.cornerRadius = b.size / 2;
    // Decoration must not take taps meant for the controls.
    img.raycastTarget = false;
  }
}

// A full-screen dim layer that closes its panel when tapped, and the white card on it.
GameObject& PanelWithCard(GameObject& ui, const std::string& name, const std::string& cardName, Vec2 cardSize,
                          const std::string& title, std::function<void()> close) {
  GameObject& panel = ui.AddChild(name);
  panel.AddComponent<UiRect>().Stretch();
  auto& dim = panel.AddComponent<Image>();
  dim.color = kBackdrop;
  // Passes a copy of close, because the close button below needs it again and takes it by move.
  panel.AddComponent<Button>().AddListener(Clicked(close));

  GameObject& card = panel.AddChild(cardName);
  card.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, -10}, cardSize);
  auto& plate = card.AddComponent<Image>();
  plate.color = colors::kWhite;
  plate.cornerRadius = 36;  // a raycast target without a button: taps on the card stay there
  Label(card, cardName + "Title", title, 40, palette::kInk, {0.5f, 0}, {0, 52}, {cardSize.x - 160, 60});
  // Any card name but SettingsCard gets the "more games" button name, so a third panel would need
  // a case of its own here.
  IconButton(card, cardName == "SettingsCard" ? "SettingsCloseButton" : "MoreGamesCloseButton", "close",
             palette::kCoral, {1, 0}, {-48, 48}, 64, Clicked(std::move(close)));
  return card;
}

// A toggle for one setting: a coloured plate under the button object, which carries the icon
// image, the SpriteSwapper, the setting's component and the button itself.
template <class Setting>
Setting& ToggleButton(GameObject& parent, const std::string& name, ColorF plateColor,
                      const std::string& onIcon, const std::string& offIcon, Vec2 pos, float size) {
  // The plate carries the position and size, and the button fills it with an inset of 6% a side:
  // at size 128 that is 7.68 pixels, which leaves a coloured rim around the icon.
  GameObject& plateObject = parent.AddChild(name + "Plate");
  plateObject.AddComponent<UiRect>().Place({0.5f, 0.5f}, pos, {size, size});
  auto& plate = plateObject.AddComponent<Image>();
  plate.color = plateColor;
  plate.cornerRadius = size * 0.28f;
  // The plate lets the pointer through, so the icon above it is what gets pressed.
  plate.raycastTarget = false;

  GameObject& o = plateObject.AddChild(name);
  o.AddComponent<UiRect>().Stretch(size * 0.06f, size * 0.06f, size * 0.06f, size * 0.06f);
  auto& icon = o.AddComponent<Image>();
  icon.sprite = AssetSprite("icons/" + onIcon + ".png");
  auto& swapper = o.AddComponent<SpriteSwapper>();
  swapper.enabledSprite = icon.sprite;
  swapper.disabledSprite = AssetSprite("icons/" + offIcon + ".png");
  auto& setting = o.AddComponent<Setting>();
  auto& button = o.AddComponent<Button>();
  button.targetGraphic = &icon;
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  auto& shade = o.AddComponent<PressShade>();
  shade.button = &button;
  shade.plate = &plate;
  // The plate's normal colour, handed over separately because the shade works on the plate while
  // the button's own tint works on the icon.
  shade.rest = plateColor;
  // Toggle flips the setting, SwapSprite the look; ToggleSprite would flip m_on back.
  button.AddListener(Clicked([&setting, &swapper] {
    setting.Toggle();
    swapper.SwapSprite();
  }));
  return setting;
}

// The settings card pops in when "Show" turns true and shrinks away when it turns false.
void AnimateCard(GameObject& card) {
  auto& anim = card.AddComponent<Animator>();
  anim.AddState("hidden", 0).Scale(std::nullopt, {0, 0, 1});
  // OutBack overshoots full size before it settles, which gives the pop; closing takes half as
  // long and has no overshoot.
  anim.AddState("open", 0.3f).Scale(Vec3{0.4f, 0.4f, 1}, {1, 1, 1}, Ease::OutBack).next = "shown";
  anim.AddState("shown", 0).Scale(std::nullopt, {1, 1, 1});
  anim.AddState("close", 0.15f).Scale(std::nullopt, {0, 0, 1}).next = "hidden";
  anim.AddParameter(PlayerAnimationMenu::kShowParameter);
  anim.AddTransition("", "open", PlayerAnimationMenu::kShowParameter, true);
  anim.AddTransition("", "close", PlayerAnimationMenu::kShowParameter, false);
  // Starts the card at no size, matching "hidden", so that it does not show before the first
  // opening.
  card.localScale = {0, 0, 1};
}

ParticleEffect& PlayBurst(GameObject& ui) {
  GameObject& o = ui.AddChild("PlayBurst");
  o.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& burst = o.AddComponent<ParticleEffect>();
  burst.count = 32;
  burst.colors = {palette::kSun, palette::kCoral, palette::kPink, palette::kSea, palette::kLeaf};
  return burst;
}

}  // namespace

void HomeLayout::Update() {
  auto* canvas = gameObject().GetComponent<UiCanvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // Screen pixels divided by the canvas scale give reference pixels, the unit of the card sizes:
  // 1080 pixels at scale 2 are 540. A scale of 0 would divide by zero, so the wide card's width
  // stands in.
  const float visibleWidth = scale > 0 ? Screen::width() / scale : kMoreCard.x;
  auto fit = [&](GameObject* card, Vec2 size) {
    // The cards are null until BuildHomeScene fills them in at its end.
    if (!card) return;
    // With 540 visible, both cards become 540 - 48 = 492 wide; with 1280 visible they keep their
    // 560 and 860.
    const float w = std::min(size.x, visibleWidth - 2 * kCardMargin);
    card->GetComponent<UiRect>()->sizeDelta = {w, size.y};
  };
  fit(settingsCard, kSettingsCard);
  fit(moreCard, kMoreCard);
  // An upright screen has room to spare below the title: a larger title, lower down.
  if (auto* rect = logo ? logo->GetComponent<UiRect>() : nullptr) {
    const bool portrait = Screen::height() > Screen::width();
    // Both sizes are twice as wide as high, so the title's box keeps its proportions when the
    // screen turns. A square screen counts as landscape.
    rect->anchoredPosition = {0, portrait ? 250.0f : 150.0f};
    rect->sizeDelta = portrait ? Vec2{600, 300} : Vec2{480, 240};
  }
}

// The order of creation matters: later children of the canvas are drawn over earlier ones, so the
// blobs come first and the two panels after the buttons they have to cover.
void BuildHomeScene(Scene& scene) {
  AddAudioObjects(scene);
  // First run: the sound is on (the listener starts at full volume), so its toggle says so.
  if (!Preferences::HasKey(prefkeys::kSoundOn.name)) Preferences::SetInt(prefkeys::kSoundOn, 1);
  scene.CreateObject("Main Camera").AddComponent<Camera>().backgroundColor = palette::kSky;
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  GameObject& ui = scene.CreateObject("Canvas");
  ui.AddComponent<UiCanvas>();
  ui.AddComponent<UiResponsive>();
  ui.AddComponent<GraphicRaycaster>();
  ui.AddComponent<UiRect>().Stretch();
  auto& layout = ui.AddComponent<HomeLayout>();
  Decorate(ui);

  GameObject& logo = ui.AddChild("HomeLogo");
  logo.AddComponent<UiRect>().Place({0.5f, 0}, {0, 150}, {480, 240});
  auto& logoImage = logo.AddComponent<Image>();
  logoImage.sprite = AssetSprite("logo.png");
  logoImage.raycastTarget = false;

  GameObject& menus = scene.CreateObject("HomeMenus");
  auto& panels = menus.AddComponent<ManagerPanel>();
  auto& menu = menus.AddComponent<PlayerAnimationMenu>();
  auto& particle = menus.AddComponent<ControlParticle>();

  Button& play =
      IconButton(ui, "PlayButton", "play", palette::kLeaf, {0.5f, 0.5f}, {-95, 90}, 200, Clicked([&particle] {
                   particle.Lala();
                   // The manager is looked up at the click; when there is none, the press gives
                   // only the sound and the burst.
                   if (auto* m = LoadSceneManager::Instance()) m->_btn_pindah("MainScene");
                 }));
  IconButton(ui, "SheetsButton", "sheets", palette::kSea, {0.5f, 0.5f}, {135, 115}, 150, Clicked([] {
               if (auto* m = LoadSceneManager::Instance()) m->_btn_pindah("LevelScene");
             }));
  // The dim layer and the card have separate switches, so both must flip together or one would
  // show without the other. The settings button, the dim layer and the close button therefore all
  // share this one action.
  auto toggleSettings = [&panels, &menu] {
    panels.SoundPanel();
    menu.ShowHidePlayer();
  };
  IconButton(ui, "MoreGamesButton", "games", palette::kGrape, {0, 0}, {72, 72}, 96,
             Clicked([&panels] { panels.MorePanel(); }));
  IconButton(ui, "SettingsButton", "settings", palette::kOrange, {1, 0}, {-72, 72}, 96,
             Clicked(toggleSettings));
  ParticleEffect& burst = PlayBurst(ui);
  // Set after the play button was made, since its handler reads these fields only when clicked.
  particle.Particle = &burst.gameObject();
  particle.Image = &play.gameObject();

  GameObject& settingsCard =
      PanelWithCard(ui, "SettingsPanel", "SettingsCard", kSettingsCard, "Settings", toggleSettings);
  const bool privacyLink = kPrivacyUrl[0] != '\0';
  // Centres the row of toggles on the card: three sit at -160, 0 and 160, two at -90 and 90. At
  // 128 wide, that leaves gaps of 32 and 52 between them.
  const float step = privacyLink ? 160 : 180, first = privacyLink ? -160 : -90;
  ToggleButton<SoundButton>(settingsCard, "SoundButton", palette::kSea, "sound-on", "sound-off", {first, 30},
                            128);
  ToggleButton<MusicButton>(settingsCard, "MusicButton", palette::kPink, "music-on", "music-off",
                            {first + step, 30}, 128);
  if (privacyLink)
    IconButton(settingsCard, "PrivacyButton", "privacy", palette::kTeal, {0.5f, 0.5f}, {first + 2 * step, 30},
               128, Clicked([] {
                 // The link opens from the gate's callback, not from the tap, so the manager is
                 // looked up at that later moment.
                 AskGrownUp([] {
                   if (auto* m = LoadSceneManager::Instance()) m->privacy(kPrivacyUrl);
                 });
               }));
  AnimateCard(settingsCard);
  // The parent is the full-screen dim layer, so the panel switch acts on the layer while the menu
  // animates the card inside it.
  panels.PanelSound = settingsCard.parent();
  menu.PanelMenu = &settingsCard;

  GameObject& moreCard = PanelWithCard(ui, "MoreGamesPanel", "MoreGamesCard", kMoreCard, "More games",
                                       [&panels] { panels.MorePanel(); });
  GameObject& content = moreCard.AddChild("MoreGamesContent");  // the promotion panel's place
  // The top inset of 100 clears the close button, whose lower edge is at 48 + 32 = 80. Being
  // stretched, this area narrows along with the card.
  content.AddComponent<UiRect>().Stretch(32, 100, 32, 32);
  BuildMoreGamesPanel(content);
  panels.PanelMore = moreCard.parent();
  // A width of 0 hides the layer together with the card on it; this panel has no Animator, unlike
  // the settings card.
  panels.PanelMore->localScale = {0, 1, 1};  // collapsed until MorePanel shows it

  // From here on HomeLayout has its targets and can fit them to the screen.
  layout.logo = &logo;
  layout.settingsCard = &settingsCard;
  layout.moreCard = &moreCard;
  AddTransitionOverlay(scene);
  AddHomeAds(scene);
}

}  // namespace app
