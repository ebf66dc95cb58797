// Pieces the two list scenes ("MainScene", "LevelScene") share: picture cards (a thumbnail
// under the picture's line art), arrow buttons whose look a list can dim, the click sound,
// and the strips kept free for the banner and the promotion list.
#pragma once

#include <functional>
#include <string>

#include "app/picture_list.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace app {

// Reference pixels at the bottom edge of the list scenes kept free for a banner ad.
inline constexpr float kBannerStrip = 60;

// A listener that plays the interface click, then runs `action`.
std::function<void()> ClickThen(std::function<void()> action);

// The size of a picture fitted inside a box, keeping its aspect ratio (a blank sheet is
// 1024 x 576).
platform::Vec2 FitPicture(const PictureEntry& picture, platform::Vec2 box);

// A picture card under `parent`: an object named `name` whose image shows the stored
// progress (plain white paper until a thumbnail is set), with a button; a picture with line
// art carries a child for it, drawn over the thumbnail, hidden until the list gives it its
// line art (ShowCardArt, when the card comes near the view); a blank sheet has no children.
platform::Button& PictureCard(platform::GameObject& parent, const std::string& name,
                              const PictureEntry& picture, platform::Vec2 size,
                              std::function<void()> onClick);
// Shows `art` over a card made by PictureCard, or hides its line art again (nullptr).
void ShowCardArt(platform::GameObject& card, platform::TexturePtr art);

// An arrow button: a coloured round plate with the icon on it. The object named `name` holds
// the icon's image and the button, so a list's SetButtonActive/SetButtonInactive tint the
// icon; the plate fades with it (FadeWithGraphic). Answers the button's object.
platform::GameObject& ArrowButton(platform::GameObject& parent, const std::string& name,
                                  const std::string& icon, ColorF plate, platform::Vec2 anchor,
                                  platform::Vec2 pos, float size, std::function<void()> onClick);

// Keeps `target`'s opacity at its rest opacity times that of `source`.
class FadeWithGraphic : public platform::Behaviour {
 public:
  platform::Graphic* source = nullptr;
  platform::Graphic* target = nullptr;
  float restAlpha = 1;
  void LateUpdate() override;
};

}  // namespace app
