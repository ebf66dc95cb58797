// Widgets copied by Instantiate (list items built from a template): every field, the
// button's listeners, and a button that tints the copy's own graphic, never the template's.
#include "engine_fixture.h"
#include "platform/raw_image.h"
#include "platform/ui.h"

namespace {

using namespace platform;
using enginetest::EngineTest;

using WidgetCopy = EngineTest;

// Builds a template with a button on its root and two children, copies it after the load, and
// reads the fields back from the copy. Plain values must be equal, while the sprite and the raw
// texture must be the very same shared objects. The button is clicked once with the template
// present and once after it is freed, so a copy that still leaned on the template would show.
TEST_F(WidgetCopy, CopiesEveryWidgetOfATemplate) {
  int clicks = 0;
  auto sprite = Sprite::Whole(std::make_shared<Texture>(4, 4));
  auto raw = std::make_shared<Texture>(6, 2);
  LoadNow("Widgets", [&](Scene& s) {
    GameObject& t = s.CreateObject("item");
    t.AddComponent<UiRect>().Place({0, 1}, {10, 20}, {30, 40});
    auto& plate = t.AddComponent<Image>();
    plate.color = {1, 0, 0, 1};
    plate.cornerRadius = 9;
    auto& button = t.AddComponent<Button>();
    // A raw pointer to a sibling component. Copied as it is, it would aim at the template's plate,
    // so the copy must hold null instead.
    button.targetGraphic = &plate;
    button.interactable = false;
    // The listener captures the counter by reference, so clicks on either button would add to the
    // same number.
    button.AddListener([&clicks] { ++clicks; });
    GameObject& icon = t.AddChild("icon");
    icon.AddComponent<Image>().sprite = sprite;
    GameObject& label = t.AddChild("label");
    auto& text = label.AddComponent<Text>();
    text.text = "Hello";
    text.fontSize = 31;
    text.align = Text::Align::Left;
    label.AddComponent<RawImage>().SetTexture(raw);
  });
  GameObject& source = *scenes().FindByName("item");
  GameObject& copy = scenes().Instantiate(source);

  auto* rect = copy.GetComponent<UiRect>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(&rect->gameObject(), &copy);
  EXPECT_EQ(rect->anchorMin.y, 1);
  EXPECT_EQ(rect->anchoredPosition.x, 10);
  EXPECT_EQ(rect->sizeDelta.y, 40);
  auto* plate = copy.GetComponent<Image>();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->cornerRadius, 9);
  EXPECT_EQ(plate->color.g, 0);
  auto* button = copy.GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(button->targetGraphic, nullptr) << "the copy tints its own graphic";
  // The copy took over the template's false, so it is enabled before the click.
  button->interactable = true;
  button->Click();
  EXPECT_EQ(clicks, 1) << "listeners are copied";
  EXPECT_EQ(copy.GetChild(0)->GetComponent<Image>()->sprite, sprite);
  auto* text = copy.GetChild(1)->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Hello");
  EXPECT_EQ(text->fontSize, 31);
  EXPECT_EQ(text->align, Text::Align::Left);
  EXPECT_FALSE(text->raycastTarget);
  auto* rawCopy = copy.GetChild(1)->GetComponent<RawImage>();
  ASSERT_NE(rawCopy, nullptr);
  EXPECT_EQ(rawCopy->texture(), raw);

  // The template can go: nothing of the copy points into it.
  scenes().Destroy(source);
  // The end of this frame frees the template, after which `source` must not be used. The copy's
  // listener still runs, taking the count from 1 to 2.
  Steps(1);
  button->Click();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
