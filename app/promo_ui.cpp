#include "app/promo_ui.h"

#include <algorithm>
#include <string>

#include "app/assets.h"
#include "app/list_widgets.h"
#include "app/parental_gate_ui.h"
#include "app/ui_kit.h"
#include "promo/more_game.h"
#include "promo/more_games.h"

using namespace platform;

namespace app {
namespace {

constexpr const char* kPromoIcon = "promo_icon.png";

// The stand-in icon, filtered smoothly: it is shown smaller than its 128 pixels.
TexturePtr PromoIcon() {
  TexturePtr t = AssetTexture(kPromoIcon);
  if (t) t->filterMode = FilterMode::Bilinear;
  return t;
}
SpritePtr PromoIconSprite() {
  TexturePtr t = PromoIcon();
  return t ? Sprite::Whole(t) : nullptr;
}
constexpr ColorF kSectionColor{0.92f, 0.89f, 1.0f, 1};  // a soft lilac behind the games
constexpr ColorF kSoftInk{0.38f, 0.4f, 0.5f, 1};

Text& LeftLabel(GameObject& parent, const std::string& name, const std::string& text, int size, bool bold,
                ColorF color, Vec2 pos, Vec2 box) {
  Text& t = Label(parent, name, text, size, color, {0, 0}, pos, box);
  t.bold = bold;
  t.align = Text::Align::Left;
  return t;
}

// The list's template: a white card with the icon at its left, the name and a description
// beside it. Its click sound is copied into every item with the button.
void ListTemplate(GameObject& list, Vec2 size) {
  GameObject& item = list.AddChild("MoreGameItem");
  item.AddComponent<UiRect>().Place({0, 0}, {size.x / 2, size.y / 2}, size);
  auto& card = item.AddComponent<Image>();
  card.cornerRadius = 22;
  auto& button = item.AddComponent<Button>();
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  button.AddListener(ClickThen(nullptr));
  // Children in the order the list fills them: icon, name, description.
  const float iconSide = std::min(size.y - 24, size.x < 280 ? 64.0f : 76.0f);  // narrow portrait cards
  GameObject& icon = item.AddChild("Icon");
  icon.AddComponent<UiRect>().Place({0, 0.5f}, {12 + iconSide / 2, 0}, {iconSide, iconSide});
  auto& image = icon.AddComponent<Image>();
  image.sprite = PromoIconSprite();
  image.raycastTarget = false;
  // The name on one line, the description below it on up to two.
  const float textX = iconSide + 24, textW = size.x - textX - 8;
  LeftLabel(item, "Name", "Coming soon", 20, true, palette::kInk, {textX + textW / 2, 30}, {textW, 32});
  LeftLabel(item, "Description", "Fun on the way", 18, false, kSoftInk, {textX + textW / 2, 74}, {textW, 48});
}

}  // namespace

void BuildMoreGameList(GameObject& section, bool portrait) {
  auto* sectionRect = section.GetComponent<UiRect>();
  const float width = sectionRect ? sectionRect->sizeDelta.x : 340;
  const float height = sectionRect ? sectionRect->sizeDelta.y : 440;
  Panel(section, "MoreGamesBackground", kSectionColor, 28, 0, 0, 0, 0).raycastTarget = false;
  Label(section, "MoreGamesHeading", "More games", portrait ? 30 : 28, palette::kInk, {0.5f, 0}, {0, 34},
        {width - 32, 44});

  GameObject& list = section.AddChild("MoreGameList");
  list.AddComponent<UiRect>().Stretch(20, 64, 20, 20);
  const Vec2 item{width - 40, 110};
  ListTemplate(list, item);
  auto& moreGame = list.AddComponent<MoreGame>();
  moreGame.defaultIcon = PromoIconSprite();
  moreGame.clickGate = [](std::function<void()> go) { AskGrownUp(std::move(go)); };

  // Shown when the list was built without games (the host answered, with nothing for us).
  Text& hint = Label(section, "MoreGamesEmptyHint", "More games are coming soon!", 22, kSoftInk, {0.5f, 0.5f},
                     {0, 60}, {width - 48, 80});
  GameObject& hintIcon = hint.gameObject().AddChild("MoreGamesEmptyIcon");
  hintIcon.AddComponent<UiRect>().Place({0.5f, 0}, {0, -56}, {96, 96});
  auto& hintImage = hintIcon.AddComponent<Image>();
  hintImage.sprite = PromoIconSprite();
  hintImage.raycastTarget = false;
  auto& layout = list.AddComponent<PromoListLayout>();
  layout.section = sectionRect;
  layout.content = section.parent() ? section.parent()->GetComponent<UiRect>() : nullptr;
  layout.emptyHint = &hint.gameObject();
  layout.itemSize = item;
  layout.rowPitch = item.y + 12;
  layout.columnPitch = item.x + 20;
  layout.listHeight = height - 84;
  layout.rowsPerColumn = std::max(1, static_cast<int>((layout.listHeight + 12) / layout.rowPitch));
}

void PromoListLayout::LateUpdate() {
  std::vector<GameObject*> items;
  for (auto& child : gameObject().children())
    if (!child->destroyed()) items.push_back(child.get());
  if (emptyHint && emptyHint->activeSelf() != items.empty()) emptyHint->SetActive(items.empty());
  // A list shorter than one column stands in the middle of the section, not at its top.
  const int count = static_cast<int>(items.size());
  const float top =
      count < rowsPerColumn ? (listHeight - (count * rowPitch - (rowPitch - itemSize.y))) / 2 : 0;
  for (int i = 0; i < count; ++i) {
    auto* rect = items[i]->GetComponent<UiRect>();
    if (!rect) continue;
    const int col = i / rowsPerColumn, row = i % rowsPerColumn;
    rect->Place({0, 0}, {col * columnPitch + itemSize.x / 2, top + row * rowPitch + itemSize.y / 2},
                itemSize);
  }
  if (!section || !content) return;
  if (!measured_) {
    baseSectionWidth_ = section->sizeDelta.x;
    baseSectionX_ = section->anchoredPosition.x;
    baseContentWidth_ = content->sizeDelta.x;
    measured_ = true;
  }
  const int columns = std::max(1, (static_cast<int>(items.size()) + rowsPerColumn - 1) / rowsPerColumn);
  if (columns == columns_) return;
  columns_ = columns;
  const float extra = (columns - 1) * columnPitch;
  section->sizeDelta.x = baseSectionWidth_ + extra;
  section->anchoredPosition.x = baseSectionX_ + extra / 2;  // the section is placed by its centre
  content->sizeDelta.x = baseContentWidth_ + extra;
}

MoreGames& BuildMoreGamesPanel(GameObject& content) {
  auto& panel = content.AddComponent<MoreGames>();
  const TexturePtr placeholder = PromoIcon();
  // The panel's card has the title; this line says what the cards below are (or will be).
  GameObject& hintObject = content.AddChild("MoreGamesHint");
  auto& hintRect = hintObject.AddComponent<UiRect>();
  hintRect.Stretch();
  hintRect.anchorMax.y = 0;
  hintRect.sizeDelta.y = 34;
  hintRect.anchoredPosition = {0, 17};
  Text& hint = hintObject.AddComponent<Text>();
  hint.text = "New games are coming soon!";
  hint.fontSize = 22;
  hint.color = kSoftInk;
  // Four cards in a row sharing the content's width, which follows the screen.
  constexpr int kSlots = 4;
  constexpr float kGap = 20, kCardHeight = 270, kIconSide = 120;
  for (int i = 0; i < kSlots; ++i) {
    GameObject& slot = content.AddChild("MoreGamesSlot" + std::to_string(i));
    auto& rect = slot.AddComponent<UiRect>();
    rect.anchorMin = {static_cast<float>(i) / kSlots, 0};
    rect.anchorMax = {static_cast<float>(i + 1) / kSlots, 0};
    rect.anchoredPosition = {0, 56 + kCardHeight / 2};
    rect.sizeDelta = {-kGap, kCardHeight};
    auto& plate = slot.AddComponent<Image>();
    plate.color = kSectionColor;
    plate.cornerRadius = 26;
    auto& button = slot.AddComponent<Button>();
    button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
    MoreGames* target = &panel;
    // A store page only past the grown-up's gate, and the gate only for a slot with a game.
    button.AddListener(ClickThen([target, i] {
      if (static_cast<size_t>(i) < target->game.allgames.size())
        AskGrownUp([target, i] { target->installGame(i); });
    }));

    GameObject& icon = slot.AddChild("MoreGamesIcon" + std::to_string(i));
    icon.AddComponent<UiRect>().Place({0.5f, 0}, {0, 22 + kIconSide / 2}, {kIconSide, kIconSide});
    auto& image = icon.AddComponent<RawImage>();
    image.SetTexture(placeholder);
    image.raycastTarget = false;
    GameObject& label = slot.AddChild("MoreGamesName" + std::to_string(i));
    auto& labelRect = label.AddComponent<UiRect>();
    labelRect.anchorMin = {0, 1};
    labelRect.anchorMax = {1, 1};
    labelRect.anchoredPosition = {0, -(kCardHeight - kIconSide - 22) / 2};
    labelRect.sizeDelta = {-16, kCardHeight - kIconSide - 40};
    Text& name = label.AddComponent<Text>();
    name.text = "Coming soon";
    name.fontSize = 22;
    name.bold = true;
    name.color = palette::kInk;
    panel.img.push_back(&image);
    panel.txt.push_back(&name);
  }
  // Until the document names some games (and for good without a host), one friendly card
  // stands in for the four slots, which would all say the same and open nothing.
  GameObject& soon = content.AddChild("MoreGamesComingSoon");
  auto& soonRect = soon.AddComponent<UiRect>();
  soonRect.anchorMin = {0.25f, 0};
  soonRect.anchorMax = {0.75f, 0};
  soonRect.anchoredPosition = {0, 56 + kCardHeight / 2};
  soonRect.sizeDelta = {-kGap, kCardHeight};
  auto& soonPlate = soon.AddComponent<Image>();
  soonPlate.color = kSectionColor;
  soonPlate.cornerRadius = 26;
  soonPlate.raycastTarget = false;
  GameObject& soonIcon = soon.AddChild("MoreGamesComingSoonIcon");
  soonIcon.AddComponent<UiRect>().Place({0.5f, 0}, {0, 22 + kIconSide / 2}, {kIconSide, kIconSide});
  auto& soonImage = soonIcon.AddComponent<RawImage>();
  soonImage.SetTexture(placeholder);
  soonImage.raycastTarget = false;
  Label(soon, "MoreGamesComingSoonText", "New games are coming soon!", 24, palette::kInk, {0.5f, 1},
        {0, -(kCardHeight - kIconSide - 22) / 2}, {360, kCardHeight - kIconSide - 40});

  auto& hintUpdate = content.AddComponent<PromoPanelHint>();
  hintUpdate.panel = &panel;
  hintUpdate.hint = &hint;
  hintUpdate.placeholder = placeholder;
  hintUpdate.comingSoon = &soon;
  hintUpdate.Update();
  return panel;
}

void PromoPanelHint::Update() {
  if (!panel || !hint) return;
  const size_t games = panel->game.allgames.size();
  bool shown = false;
  for (RawImage* slot : panel->img) shown = shown || (slot && slot->texture() != placeholder);
  const std::string text = shown   ? "Tap a game to see it in the store"
                           : games ? "New games are coming soon!"
                                   : "";
  if (hint->text != text) hint->text = text;
  // Slots with a game of the document show (a failed icon keeps the stand-in, and still opens
  // its store page); the others give way to the one friendly card.
  for (size_t i = 0; i < panel->img.size(); ++i) {
    GameObject* slot = panel->img[i] ? panel->img[i]->gameObject().parent() : nullptr;
    if (slot && slot->activeSelf() != (i < games)) slot->SetActive(i < games);
  }
  if (comingSoon && comingSoon->activeSelf() != (games == 0)) comingSoon->SetActive(games == 0);
}

}  // namespace app
