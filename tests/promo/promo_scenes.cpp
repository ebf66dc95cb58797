/*
 * Builds two small UI scenes for the promotion tests, one with a list and a single item template,
 * the other with a row of ready-made slots. Each is a function object: its constructor makes the
 * textures, and operator() later fills the Scene it is given, reusing those textures on each call.
 */
#include "platform/ui.h"
#include "promo_fixture.h"

using namespace platform;

namespace promotest {

namespace {
// The textures made here are all 8 by 8 and left unpainted, so the name is what tells them apart.
TexturePtr Named(int w, int h, const char* name) {
  auto t = std::make_shared<Texture>(w, h);
  t->name = name;
  return t;
}
}  // namespace

ListScene::ListScene()
    : defaultIcon(Sprite::Whole(Named(8, 8, "default-icon"))),
      templateIcon(Sprite::Whole(Named(8, 8, "template-icon"))) {}

void ListScene::operator()(Scene& scene) const {
  GameObject& root = scene.CreateObject("Canvas");
  root.AddComponent<UiCanvas>();
  root.AddComponent<UiRect>().Stretch();
  GameObject& list = root.AddChild("List");
  list.AddComponent<UiRect>().Stretch();
  list.AddComponent<MoreGame>().defaultIcon = defaultIcon;
  GameObject& item = list.AddChild("MoreGameItem");
  item.AddComponent<UiRect>().Place({0, 0}, {200, 60}, {380, 100});
  item.AddComponent<Image>();
  item.AddComponent<Button>();
  GameObject& icon = item.AddChild("Icon");
  // Place takes the centre, so the icon covers x 10 to 90 of the item and the name 100 to 360.
  icon.AddComponent<UiRect>().Place({0, 0.5f}, {50, 0}, {80, 80});
  icon.AddComponent<Image>().sprite = templateIcon;
  GameObject& name = item.AddChild("Name");
  name.AddComponent<UiRect>().Place({0, 0}, {230, 30}, {260, 40});
  name.AddComponent<Text>().text = "Template name";
  GameObject& description = item.AddChild("Description");
  description.AddComponent<UiRect>().Place({0, 0}, {230, 70}, {260, 40});
  description.AddComponent<Text>().text = "Template description";
}

PanelScene::PanelScene(int slotCount) : slots(slotCount), sceneIcon(Named(8, 8, "scene-icon")) {}

void PanelScene::operator()(Scene& scene) const {
  GameObject& root = scene.CreateObject("Canvas");
  root.AddComponent<UiCanvas>();
  root.AddComponent<UiRect>().Stretch();
  GameObject& panel = root.AddChild("Panel");
  panel.AddComponent<UiRect>().Stretch();
  auto& component = panel.AddComponent<MoreGames>();
  component.game = preset;
  for (int i = 0; i < slots; ++i) {
    GameObject& slot = panel.AddChild("MoreGamesSlot" + std::to_string(i));
    // x is 100, 300, 500 for slots 0, 1, 2; at 180 wide, neighbours stay 20 apart.
    slot.AddComponent<UiRect>().Place({0, 0}, {100.0f + 200 * i, 100}, {180, 220});
    GameObject& icon = slot.AddChild("Icon");
    icon.AddComponent<UiRect>().Place({0.5f, 0}, {0, 70}, {128, 128});
    auto& image = icon.AddComponent<RawImage>();
    image.SetTexture(sceneIcon);
    GameObject& label = slot.AddChild("Name");
    label.AddComponent<UiRect>().Place({0.5f, 1}, {0, -30}, {170, 40});
    auto& text = label.AddComponent<Text>();
    text.text = "Slot " + std::to_string(i);
    // img and txt grow together, so entry i of both belongs to slot i. They hold plain pointers,
    // good while the slot's components live.
    component.img.push_back(&image);
    component.txt.push_back(&text);
  }
}

}  // namespace promotest
