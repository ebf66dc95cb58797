/*
 * Builds the gate's widget tree in code and wires it to one ParentalGate component, which does the
 * asking and judging. AskGrownUp fetches that component through GrownUpGate, which reuses the
 * existing instance or creates the root object, and passes it the action. Build leaves the gate
 * pointers to its question text, choice labels and panel; presses travel the other way, as Choose
 * with the button's index or Cancel.
 */
#include "app/parental_gate_ui.h"

#include <string>

#include "app/ui_kit.h"
#include "platform/scene.h"

using namespace platform;

namespace app {
namespace {

constexpr ColorF kBackdrop{0.1f, 0.12f, 0.2f, 0.7f};
constexpr Vec2 kCard{600, 400};
constexpr float kChoice = 140;       // the answer buttons: big enough for a grown-up's thumb
constexpr int kSortingOrder = 2000;  // over the ads' cards (1000) and every scene's widgets

void Build(GameObject& root, ParentalGate& gate) {
  // The backdrop catches every press that misses the card: nothing beneath reacts.
  Image& backdrop = Panel(root, "ParentalGatePanel", kBackdrop, 0, 0, 0, 0, 0);
  GameObject& panel = backdrop.gameObject();
  GameObject& card = panel.AddChild("ParentalGateCard");
  card.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, kCard);
  auto& plate = card.AddComponent<Image>();
  plate.color = colors::kWhite;
  plate.cornerRadius = 36;
  Label(card, "ParentalGateTitle", "For grown-ups", 30, palette::kInk, {0.5f, 0}, {0, 48},
        {kCard.x - 160, 44});
  gate.question =
      &Label(card, "ParentalGateQuestion", "", 48, palette::kInk, {0.5f, 0}, {0, 118}, {kCard.x - 80, 64});
  // The listeners keep this raw pointer; their buttons sit below the object that owns the gate, so
  // both belong to one tree.
  ParentalGate* g = &gate;
  // Indexed by choice, so raising kChoices above three needs more colours here.
  const ColorF plates[] = {palette::kSea, palette::kGrape, palette::kLeaf};
  for (int i = 0; i < ParentalGate::kChoices; ++i) {
    // Index 1 is the centre: with a 170 pitch, three buttons stand at x = -170, 0 and 170,
    // spanning 480 of the card's 600.
    const float x = (static_cast<float>(i) - 1) * (kChoice + 30);
    const std::string name = "GateChoice" + std::to_string(i);
    GameObject& o = card.AddChild(name);
    o.AddComponent<UiRect>().Place({0.5f, 1}, {x, -120}, {kChoice, kChoice});
    auto& bg = o.AddComponent<Image>();
    bg.color = plates[i];
    bg.cornerRadius = kChoice * 0.28f;
    auto& button = o.AddComponent<Button>();
    button.targetGraphic = &bg;
    button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
    button.AddListener([g, i] {
      PlayClickSound();
      g->Choose(i);
    });
    Text& label = Label(o, name + "Text", "", 64, colors::kWhite, {0.5f, 0.5f}, {0, 0}, {kChoice, kChoice});
    label.bold = true;
    // The label covers its whole button, so it must let presses through to the plate.
    label.raycastTarget = false;
    gate.choiceLabels[i] = &label;
  }
  IconButton(card, "GateCloseButton", "close", palette::kCoral, {1, 0}, {-48, 48}, 64, [g] {
    PlayClickSound();
    g->Cancel();
  });
  gate.panel = &panel;
  // Hidden only once everything is wired, so creating the gate shows nothing by itself.
  panel.SetActive(false);
}

}  // namespace

ParentalGate& GrownUpGate() {
  if (ParentalGate* gate = ParentalGate::Instance()) return *gate;
  GameObject& root = SceneManager::Get().Instantiate(GameObject("ParentalGate"));
  SceneManager::Get().DontDestroyOnLoad(root);
  root.AddComponent<UiCanvas>().sortingOrder = kSortingOrder;
  root.AddComponent<FitUiToScreen>().portraitLayout = true;  // larger on an upright screen
  root.AddComponent<GraphicRaycaster>();
  root.AddComponent<UiRect>().Stretch();
  auto& gate = root.AddComponent<ParentalGate>();
  Build(root, gate);
  return gate;
}

void AskGrownUp(std::function<void()> action) { GrownUpGate().Ask(std::move(action)); }

}  // namespace app
