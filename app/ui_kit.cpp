/*
 * Makes the common interface pieces and the small behaviours that keep them right from frame to
 * frame. One private function picks the reference size, and both the scale calculation and the
 * canvas fitting use it, so they agree on every screen. Icon buttons consist of a background
 * object and a child for the glyph; the child's name is derived from the button's, which is how
 * the icon is found again later. A picture glyph also gets the behaviour that swaps its file as
 * the drawn size changes.
 */
#include "app/ui_kit.h"

#include <algorithm>

#include "app/assets.h"
#include "platform/camera.h"
#include "shell/music_controller.h"

using namespace platform;

namespace app {

namespace {
// A square screen counts as landscape, because the comparison is strict.
Vec2 Reference(int screenW, int screenH, bool portraitLayout) {
  // Portrait: a shorter reference than 720 x 1280, so that an upright tablet's controls come
  // out larger instead of leaving its lower half empty.
  return portraitLayout && screenW < screenH ? Vec2{700, 1120} : Vec2{1280, 720};
}
}  // namespace

// The smaller ratio wins, so the whole reference fits. For 800 x 1280 the plain layout gives
// min(0.625, 1.78) = 0.625, and the portrait layout gives min(1.14, 1.14) = 1.14.
float UiScale(int screenW, int screenH, bool portraitLayout) {
  const Vec2 ref = Reference(screenW, screenH, portraitLayout);
  return std::min(screenW / ref.x, screenH / ref.y);
}

void FitUiToScreen::Update() {
  auto* canvas = gameObject().GetComponent<UiCanvas>();
  if (!canvas) return;
  const Vec2 ref = Reference(Screen::width(), Screen::height(), portraitLayout);
  canvas->referenceWidth = ref.x;
  canvas->referenceHeight = ref.y;
  // 0 follows the width and 1 the height, whichever ratio is smaller, like the min in UiScale. On
  // a tie both give the same scale.
  canvas->matchWidthOrHeight = Screen::width() / ref.x < Screen::height() / ref.y ? 0.0f : 1.0f;
}

void PressShade::Update() {
  if (!button || !plate) return;
  const float k = button->pressed ? kButtonPressedShade : 1.0f;
  // Computed from `rest`, not from the plate's present colour, or the shade would build up while
  // held: 0.8, 0.64 and so on. A new plate colour must therefore be set in `rest`, as this
  // overwrites the plate at every update.
  plate->color = {rest.r * k, rest.g * k, rest.b * k, rest.a};
}

std::string IconSharpness::FileFor(const std::string& iconFile, float shownPixels) {
  static const std::string small = "icons/", large = "icons/256/";
  std::string name;
  // The larger folder is tested first because its paths also start with "icons/". Paths in other
  // subfolders leave the name empty and are refused.
  if (iconFile.starts_with(large))
    name = iconFile.substr(large.size());
  else if (iconFile.starts_with(small) && iconFile.find('/', small.size()) == std::string::npos)
    name = iconFile.substr(small.size());
  if (name.empty()) return {};
  // At exactly 128 pixels the small file still does: "icons/256/a.png" becomes "icons/a.png" at
  // 128 and stays as it is at 129.
  return (shownPixels > kSmall ? large : small) + name;
}

void IconSharpness::Update() {
  auto* image = gameObject().GetComponent<Image>();
  auto* rect = gameObject().GetComponent<UiRect>();
  if (!image || !rect || !image->sprite || !image->sprite->texture) return;
  // Sizes change with the screen; pictures when another component sets one.
  const Texture* shown = image->sprite->texture.get();
  // While picture and screen size are unchanged, the work ends here, before any path is built.
  if (shown == checked_ && Screen::width() == screenW_ && Screen::height() == screenH_) return;
  // Noted before the load is tried, so a missing file is not asked for again at every update.
  checked_ = shown;
  screenW_ = Screen::width();
  screenH_ = Screen::height();
  const Rect r = rect->ScreenRect();
  // The texture's name serves as its file path. This reference points into the texture, so do not
  // use it once the sprite has been replaced below.
  const std::string& now = image->sprite->texture->name;
  const std::string want = FileFor(now, std::max(r.w, r.h));
  if (want.empty() || want == now) return;
  if (SpritePtr sprite = AssetSprite(want)) {  // else keep the one shown
    image->sprite = std::move(sprite);
    // Otherwise the next update would take our own swap for a change and check again.
    checked_ = image->sprite->texture.get();
  }
}

GameObject& MakeUiRoot(Scene& scene, const std::string& name, bool portraitLayout) {
  GameObject& root = scene.CreateObject(name);
  root.AddComponent<UiCanvas>();
  // The flag is set after the component is added; Update reads it afresh each time, so it takes
  // effect even if Awake ran with the default.
  root.AddComponent<FitUiToScreen>().portraitLayout = portraitLayout;
  root.AddComponent<GraphicRaycaster>();
  root.AddComponent<UiRect>().Stretch();
  return root;
}

Button& IconButton(GameObject& parent, const std::string& name, const std::string& icon, ColorF background,
                   Vec2 anchor, Vec2 pos, float size, std::function<void()> onClick) {
  GameObject& obj = parent.AddChild(name);
  obj.AddComponent<UiRect>().Place(anchor, pos, {size, size});
  auto& bg = obj.AddComponent<Image>();
  bg.color = background;
  // The proportions follow the size: a 100-pixel button gets a corner radius of 28 and an inset of
  // 16, leaving 68 for the icon.
  bg.cornerRadius = size * 0.28f;
  auto& button = obj.AddComponent<Button>();
  button.targetGraphic = &bg;
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  // An empty function is allowed; the caller can add a listener to the returned button.
  if (onClick) button.AddListener(std::move(onClick));

  // IconOf searches for this exact name, so change the suffix in both places.
  GameObject& glyph = obj.AddChild(name + " icon");
  const float inset = size * 0.16f;
  glyph.AddComponent<UiRect>().Stretch(inset, inset, inset, inset);
  if (SpritePtr sprite = AssetSprite("icons/" + icon + ".png")) {
    auto& img = glyph.AddComponent<Image>();
    img.sprite = sprite;
    // Lets the press reach the background image, the button's own graphic.
    img.raycastTarget = false;
    glyph.AddComponent<IconSharpness>();
  } else {
    auto& text = glyph.AddComponent<Text>();
    text.text = icon;
    text.fontSize = static_cast<int>(size * 0.22f);
    text.bold = true;
    text.color = palette::kInk;
  }
  return button;
}

// Relies on the button object keeping the name it was made with. A text glyph is found too, but
// has no Image, hence the null.
Image* IconOf(Button& button) {
  GameObject* glyph = button.gameObject().FindChild(button.gameObject().name + " icon");
  return glyph ? glyph->GetComponent<Image>() : nullptr;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize, ColorF color,
            Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& obj = parent.AddChild(name);
  obj.AddComponent<UiRect>().Place(anchor, pos, size);
  auto& t = obj.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.bold = true;
  return t;
}

void PlayClickSound() {
  // USE is null when no music controller exists, and the call then does nothing.
  if (MusicController::USE) MusicController::USE->PlaySound(MusicController::USE->clickSound);
}

Image& Panel(GameObject& parent, const std::string& name, ColorF color, float cornerRadius, float left,
             float top, float right, float bottom) {
  GameObject& obj = parent.AddChild(name);
  // The four values are insets from the parent's edges, so all zeros cover it completely.
  obj.AddComponent<UiRect>().Stretch(left, top, right, bottom);
  auto& img = obj.AddComponent<Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  return img;
}

}  // namespace app
