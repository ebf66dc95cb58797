// The house ads' widgets: a strip at the bottom edge and a full-screen card, built once under
// the "AdsSdk" object and filled for each ad. Sizes are reference pixels of a 1280 x 720
// screen (700 x 1120 standing up), fitted to the screen as the game's own screens are.
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/ads/ad_runtime.h"
#include "platform/camera.h"

namespace platform::ads {
namespace {

constexpr ColorF kBackdrop{0.12f, 0.14f, 0.22f, 0.62f};
constexpr ColorF kCardColor{1.0f, 0.97f, 0.88f, 1};
constexpr ColorF kStripColor{1.0f, 1.0f, 1.0f, 0.97f};
constexpr ColorF kInk{0.2f, 0.22f, 0.3f, 1};
constexpr ColorF kSun{1.0f, 0.76f, 0.2f, 1};
constexpr ColorF kLeaf{0.36f, 0.78f, 0.45f, 1};
constexpr ColorF kCoral{1.0f, 0.45f, 0.42f, 1};
constexpr ColorF kSea{0.25f, 0.6f, 0.95f, 1};
constexpr ColorF kWhite{1, 1, 1, 1};
// Tiles behind a game's first letter while its icon is missing.
constexpr ColorF kTiles[] = {{0.6f, 0.45f, 0.9f, 1},
                             {0.2f, 0.75f, 0.72f, 1},
                             {1.0f, 0.6f, 0.25f, 1},
                             {1.0f, 0.5f, 0.72f, 1},
                             {0.25f, 0.6f, 0.95f, 1}};

GameObject& Widget(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<UiRect>().Place(anchor, pos, size, pivot);
  return o;
}

Image& Plate(GameObject& o, ColorF color, float radius, bool catchesPointer = true) {
  auto& img = o.AddComponent<Image>();
  img.color = color;
  img.cornerRadius = radius;
  img.raycastTarget = catchesPointer;
  return img;
}

Text& Caption(GameObject& parent, const std::string& name, const std::string& text, int size, ColorF color,
              Text::Align align = Text::Align::Center) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<UiRect>().Stretch();
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.bold = true;
  t.color = color;
  t.align = align;
  return t;
}

Button& Tappable(GameObject& o, void (Runtime::*tap)()) {
  auto& b = o.AddComponent<Button>();
  b.pressedTint = {0.85f, 0.85f, 0.85f, 1};
  b.AddListener([tap] { (Runtime::Get().*tap)(); });
  return b;
}

// An icon plate: the icon when there is one, else the name's first letter on a tile.
void IconSlot(GameObject& plate, const std::string& prefix, float inset, int letterSize, Image*& icon,
              Text*& letter) {
  GameObject& i = plate.AddChild(prefix + "Icon");
  i.AddComponent<UiRect>().Stretch(inset, inset, inset, inset);
  icon = &i.AddComponent<Image>();
  icon->raycastTarget = false;
  letter = &Caption(plate, prefix + "Letter", "", letterSize, kWhite);
}

void BuildBanner(GameObject& root, OverlayWidgets& w) {
  // 50 high and 4 above the edge: inside the 60 reference pixels the screens keep free at
  // the bottom, also where their scale comes out a little smaller than this one's.
  GameObject& strip = Widget(root, "AdBanner", {0.5f, 1}, {0, -4}, {600, 50}, {0.5f, 1});
  Plate(strip, kStripColor, 25);
  Tappable(strip, &Runtime::TapBanner);
  GameObject& badge = Widget(strip, "AdBannerBadge", {0, 0.5f}, {12, 0}, {44, 28}, {0, 0.5f});
  Plate(badge, kSun, 14, false);
  Caption(badge, "AdBannerBadgeText", "Ad", 18, kInk);
  GameObject& plate = Widget(strip, "AdBannerIconPlate", {0, 0.5f}, {66, 0}, {42, 42}, {0, 0.5f});
  Plate(plate, kTiles[0], 12, false);
  IconSlot(plate, "AdBanner", 0, 26, w.bannerIcon, w.bannerLetter);
  GameObject& name = Widget(strip, "AdBannerName", {0, 0.5f}, {122, 0}, {340, 44}, {0, 0.5f});
  w.bannerName = &Caption(name, "AdBannerNameText", "", 22, kInk, Text::Align::Left);
  GameObject& play = Widget(strip, "AdBannerPlay", {1, 0.5f}, {-8, 0}, {112, 40}, {1, 0.5f});
  Plate(play, kLeaf, 20, false);
  Caption(play, "AdBannerPlayText", "Play", 20, kWhite);
  w.banner = &strip;
}

void BuildCard(GameObject& root, OverlayWidgets& w) {
  GameObject& card = root.AddChild("AdCard");
  card.AddComponent<UiRect>().Stretch();
  // The backdrop catches every press that misses the card: nothing beneath reacts.
  GameObject& backdrop = card.AddChild("AdBackdrop");
  backdrop.AddComponent<UiRect>().Stretch();
  Plate(backdrop, kBackdrop, 0);

  GameObject& panel = Widget(card, "AdCardPanel", {0.5f, 0.5f}, {0, 0}, {560, 470});
  Plate(panel, kCardColor, 40);
  Tappable(panel, &Runtime::TapCard);
  GameObject& badge = Widget(panel, "AdCardBadge", {0, 0}, {26, 26}, {60, 34}, {0, 0});
  Plate(badge, kSun, 17, false);
  Caption(badge, "AdCardBadgeText", "Ad", 20, kInk);
  GameObject& plate = Widget(panel, "AdCardIconPlate", {0.5f, 0}, {0, 44}, {210, 210}, {0.5f, 0});
  Plate(plate, kTiles[0], 44, false);
  IconSlot(plate, "AdCard", 8, 110, w.cardIcon, w.cardLetter);
  GameObject& name = Widget(panel, "AdCardName", {0.5f, 0}, {0, 272}, {500, 56}, {0.5f, 0});
  w.cardName = &Caption(name, "AdCardNameText", "", 36, kInk);
  GameObject& play = Widget(panel, "AdCardPlay", {0.5f, 1}, {0, -34}, {250, 76}, {0.5f, 1});
  Plate(play, kLeaf, 38, false);
  w.cardAction = &Caption(play, "AdCardPlayText", "Play", 34, kWhite);

  // Over the panel's top right corner, drawn after it.
  GameObject& close = Widget(card, "AdCardClose", {0.5f, 0.5f}, {262, -217}, {68, 68});
  Plate(close, kCoral, 34);
  Tappable(close, &Runtime::TapClose);
  Caption(close, "AdCardCloseText", "\xC3\x97", 44, kWhite);  // U+00D7, the multiplication sign
  GameObject& timer = Widget(card, "AdCardTimer", {0.5f, 0.5f}, {262, -217}, {68, 68});
  Plate(timer, kSea, 34);
  w.timerText = &Caption(timer, "AdCardTimerText", "5", 34, kWhite);
  w.card = &card;
  w.close = &close;
  w.timer = &timer;
}

// The first character of `name` (a whole UTF-8 sequence), upper case when it is ASCII.
std::string FirstLetter(const std::string& name) {
  if (name.empty()) return "";
  const auto lead = static_cast<uint8_t>(name[0]);
  const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  std::string letter = name.substr(0, n);
  if (n == 1) letter[0] = static_cast<char>(std::toupper(lead));
  return letter;
}

void FillIcon(Image* icon, Text* letter, const HouseGame& game, const TexturePtr& texture) {
  if (texture) {
    icon->sprite = Sprite::Whole(texture);
    icon->enabled = true;
    letter->text.clear();
  } else {
    icon->sprite = nullptr;
    icon->enabled = false;
    letter->text = FirstLetter(game.Name);
  }
  // The tile behind the letter (the plate is the icon's parent) takes a colour from the name.
  if (auto* plate = icon->gameObject().parent()->GetComponent<Image>())
    plate->color = texture ? kWhite : kTiles[game.Name.size() % std::size(kTiles)];
}

}  // namespace

void BuildOverlay(GameObject& host, OverlayWidgets& w) {
  BuildBanner(host, w);
  BuildCard(host, w);
  w.banner->SetActive(false);
  w.card->SetActive(false);
}

void FitOverlayToScreen(GameObject& host) {
  auto* canvas = host.GetComponent<UiCanvas>();
  if (!canvas) return;
  const bool portrait = Screen::width() < Screen::height();
  canvas->referenceWidth = portrait ? 700.0f : 1280.0f;
  canvas->referenceHeight = portrait ? 1120.0f : 720.0f;
  // Fitted: the side that is shorter relative to the reference sets the scale.
  canvas->matchWidthOrHeight =
      Screen::width() / canvas->referenceWidth < Screen::height() / canvas->referenceHeight ? 0.0f : 1.0f;
}

void FillBanner(OverlayWidgets& w, const HouseGame& game, const TexturePtr& icon) {
  if (!w.banner) return;
  w.bannerName->text = game.Name;
  FillIcon(w.bannerIcon, w.bannerLetter, game, icon);
}

void FillCard(OverlayWidgets& w, Format format, const HouseGame& game, const TexturePtr& icon) {
  if (!w.card) return;
  w.cardName->text = game.Name;
  w.cardAction->text = format == Format::AppOpen ? "Let's play!" : "Play";
  FillIcon(w.cardIcon, w.cardLetter, game, icon);
}

}  // namespace platform::ads
