/*
 * Builds the cards and arrow buttons of the picture lists as small object trees and returns the
 * part a list works with. A card starts with its line art disabled; ShowCardArt later finds that
 * layer as the card's first child and turns it on or off. An arrow's plate takes the press tint
 * while its icon carries the list's look, and FadeWithGraphic passes the icon's alpha on to the
 * plate.
 */
#include "app/list_widgets.h"

#include <algorithm>

#include "app/assets.h"
#include "app/ui_kit.h"
#include "shell/music_controller.h"

using namespace platform;

namespace app {

std::function<void()> ClickThen(std::function<void()> action) {
  return [action = std::move(action)] {
    // Without a music controller the click is silent, but the action still runs.
    if (MusicController* music = MusicController::USE) music->PlaySound(music->clickSound);
    if (action) action();
  };
}

Vec2 FitPicture(const PictureEntry& picture, Vec2 box) {
  const auto w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
  // The tighter side sets the scale: 1024 x 576 in a 600 x 338 box takes 0.586 from the width,
  // giving 600 x 337.5. Both picture sides must be non-zero.
  const float fit = std::min(box.x / w, box.y / h);
  return {w * fit, h * fit};
}

Button& PictureCard(GameObject& parent, const std::string& name, const PictureEntry& picture, Vec2 size,
                    std::function<void()> onClick) {
  GameObject& card = parent.AddChild(name);
  card.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, size);
  auto& paper = card.AddComponent<Image>();
  paper.color = colors::kWhite;
  auto& button = card.AddComponent<Button>();
  button.targetGraphic = &paper;
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  if (onClick) button.AddListener(std::move(onClick));
  if (picture.hasLineArt()) {
    // Must stay the card's first child, because ShowCardArt reaches it by index 0.
    GameObject& art = card.AddChild(name + "Art");
    art.AddComponent<UiRect>().Stretch();
    auto& image = art.AddComponent<Image>();
    image.raycastTarget = false;
    image.enabled = false;  // until the list gives it line art (ShowCardArt)
  }
  return button;
}

void ShowCardArt(GameObject& card, TexturePtr art) {
  if (card.childCount() == 0) return;
  if (auto* image = card.GetChild(0)->GetComponent<Image>()) {
    image->sprite = art ? Sprite::Whole(std::move(art)) : nullptr;
    // An enabled image without a sprite would draw as a plain rectangle over the thumbnail.
    image->enabled = image->sprite != nullptr;
  }
}

GameObject& ArrowButton(GameObject& parent, const std::string& name, const std::string& icon, ColorF plate,
                        Vec2 anchor, Vec2 pos, float size, std::function<void()> onClick) {
  GameObject& disc = parent.AddChild(name + "Plate");
  disc.AddComponent<UiRect>().Place(anchor, pos, {size, size});
  auto& plateImage = disc.AddComponent<Image>();
  plateImage.color = plate;
  plateImage.cornerRadius = size / 2;
  plateImage.raycastTarget = false;

  GameObject& glyph = disc.AddChild(name);
  const float inset = size * 0.14f;
  glyph.AddComponent<UiRect>().Stretch(inset, inset, inset, inset);
  auto& image = glyph.AddComponent<Image>();
  image.sprite = AssetSprite("icons/" + icon + ".png");
  if (!image.sprite) image.color = palette::kInk;  // a plain mark rather than nothing
  auto& button = glyph.AddComponent<Button>();
  // The plate shows presses; the icon's own colour is the list's enabled or dimmed look.
  button.targetGraphic = &plateImage;
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  button.disabledTint = colors::kWhite;  // dimming is the icon's colour, set by the list
  if (onClick) button.AddListener(std::move(onClick));
  auto& fade = disc.AddComponent<FadeWithGraphic>();
  fade.source = &image;
  fade.target = &plateImage;
  fade.restAlpha = plate.a;
  return glyph;
}

void FadeWithGraphic::LateUpdate() {
  // Starts from the stored rest alpha, not the current one, so fading doesn't build up each frame:
  // 0.8 at rest with an icon at 0.5 stays 0.4.
  if (source && target) target->color.a = restAlpha * source->color.a;
}

}  // namespace app
