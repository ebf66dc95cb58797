// "MainScene": the picture carousel. One large card per picture, the current one larger than
// its neighbours, gliding between them; arrows at the sides step through the list (dimmed at
// its ends), a swipe snaps to the nearest card, a tap on the current card opens it in the
// canvas. The home button leads back to "HomeScene". The bottom strip stays free for the
// banner.
#include "app/main_scene.h"

#include <algorithm>

#include "app/ads_objects.h"
#include "app/audio_objects.h"
#include "app/list_widgets.h"
#include "app/picture_list.h"
#include "app/ui_kit.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "selection/launchers.h"
#include "selection/scroll_list_manager.h"
#include "selection/transform_to_ui.h"

using namespace platform;

namespace app {
namespace {

// Reference pixels. Landscape screens use the 1280 x 720 reference, portrait ones 700 x 1120.
struct CarouselLayout {
  Vec2 box;          // a card at scale 1 fits inside this box
  float gap;         // between the current card and a neighbour
  float listCentre;  // from the top of the screen
};

CarouselLayout LayoutFor(bool portrait) {
  if (portrait) return {{480, 270}, 36, 520};
  return {{600, 338}, 40, 370};
}

// A shadow below and right of `card`, moving and scaling with it.
void CardShadow(GameObject& layer, GameObject& card) {
  GameObject& shadow = layer.AddChild(card.name + "Shadow");
  const Vec2 size = card.GetComponent<UiRect>()->sizeDelta;
  shadow.AddComponent<UiRect>().Place({0.5f, 0.5f}, {5, 7}, {size.x + 4, size.y + 4});
  auto& image = shadow.AddComponent<Image>();
  image.color = {0.15f, 0.3f, 0.45f, 0.18f};
  image.cornerRadius = 8;
  image.raycastTarget = false;
  auto& view = shadow.AddComponent<TransformToUi>();
  view.source = &card;
  view.followScale = true;
}

}  // namespace

void BuildMainScene(Scene& scene) {
  AddAudioObjects(scene);
  GameObject& camObj = scene.CreateObject("Main Camera");
  camObj.AddComponent<Camera>().backgroundColor = palette::kSky;
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  const bool portrait = Screen::width() < Screen::height();
  const CarouselLayout layout = LayoutFor(portrait);
  const std::vector<PictureEntry>& pictures = RefreshPictureList();

  GameObject& ui = MakeUiRoot(scene, "Canvas", true);

  // The list: a transparent area that takes drags, the container that moves, the cards.
  GameObject& area = ui.AddChild("ListArea");
  area.AddComponent<UiRect>().Stretch(0, 110, 0, kBannerStrip + 10);
  area.AddComponent<Image>().color = {1, 1, 1, 0};  // invisible, but it catches the pointer
  // Soft shadows under the cards, in a layer of their own (a card's children are its line art).
  GameObject& shadows = area.AddChild("ListShadows");
  shadows.AddComponent<UiRect>().Place({0.5f, 0}, {0, layout.listCentre - 110}, {0, 0});
  GameObject& container = area.AddChild("ListContainer");
  auto& containerRect = container.AddComponent<UiRect>();
  containerRect.Place({0.5f, 0}, {0, layout.listCentre - 110}, {0, 0});
  auto& list = container.AddComponent<ScrollListManager>();
  list.horizontalList = true;
  list.useButtons = true;
  area.AddComponent<ListDragArea>().list = &list;
  container.AddComponent<TransformToUi>();
  auto& shadowsView = shadows.AddComponent<TransformToUi>();
  shadowsView.source = &container;

  // Even spacing, wide enough for the widest card beside a neighbour.
  float widest = 0;
  for (const PictureEntry& p : pictures) widest = std::max(widest, FitPicture(p, layout.box).x);
  const float spacing = widest * (list.focusedElementScale + list.unfocusedElementsScale) / 2 + layout.gap;
  ScrollListManager* listPtr = &list;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    Button& card =
        PictureCard(container, "Item" + std::to_string(i), pictures[i], FitPicture(pictures[i], layout.box),
                    ClickThen([listPtr, index] { listPtr->OnItemClicked(index); }));
    card.gameObject().localPosition = {spacing * static_cast<float>(i), 0, 0};
    card.gameObject().AddComponent<TransformToUi>();
    CardShadow(shadows, card.gameObject());
    list.itemKeys.push_back(pictures[i].key);
    list.itemSizes.push_back({pictures[i].width, pictures[i].height});
  }
  // A card's line art while it is near the current one (a player's is read from its file then).
  list.lineArtOf = [pictures](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < pictures.size()
               ? LineArtThumbnail(pictures[static_cast<size_t>(i)])
               : nullptr;
  };

  // Arrows at the sides, over the neighbours' edges; in portrait, where the current card
  // spans nearly the whole width, beneath the list instead of over the card.
  const float arrowY = portrait ? layout.listCentre + 280 : layout.listCentre;
  const float arrowSize = portrait ? 88 : 96, arrowX = portrait ? 120 : 70;
  list.backwardButton = &ArrowButton(ui, "BackwardButton", "back", palette::kSea, {0, 0}, {arrowX, arrowY},
                                     arrowSize, ClickThen([listPtr] { listPtr->BackwardButtonPressed(); }));
  list.forwardButton = &ArrowButton(ui, "ForwardButton", "forward", palette::kSea, {1, 0}, {-arrowX, arrowY},
                                    arrowSize, ClickThen([listPtr] { listPtr->ForwardButtonPressed(); }));

  // The top: home on the left, the sheet grid on the right, the title between.
  IconButton(ui, "HomeButton", "home", palette::kSun, {0, 0}, {64, 60}, 88,
             ClickThen([] { SceneManager::Get().LoadScene("HomeScene"); }));
  auto& shortcuts = scene.CreateObject("Shortcuts").AddComponent<LoadScene>();
  LoadScene* shortcutsPtr = &shortcuts;
  IconButton(ui, "GridButton", "grid", palette::kGrape, {1, 0}, {-64, 60}, 88,
             ClickThen([shortcutsPtr] { shortcutsPtr->LoadGameS(); }));
  Label(ui, "Title", "Pick a picture!", portrait ? 44 : 52, palette::kInk, {0.5f, 0}, {0, 60},
        {portrait ? 440.0f : 800.0f, 80});
  AddListAds(scene);
}

}  // namespace app
