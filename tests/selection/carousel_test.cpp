// The carousel's positions, steps, step lock, button looks, glide, scale and drag.
#include "selection_fixture.h"

using namespace platform;

namespace {

using ItemSpecs = std::vector<SelectionTest::ItemSpec>;
// Five items with default settings; the list spaces their snap positions 100 apart.
const ItemSpecs kFive(5);

using CarouselTest = SelectionTest;

// Snap positions are places of the list, not of the items: a horizontal list moves to -200 to
// bring item 2 to the centre. A vertical list moves to +200 for the same item, which there sits in
// slot 5 - 1 - 2 = 2.
TEST_F(CarouselTest, StartFillsTheSlotsFromTheItemsInSlotOrder) {
  ScrollListManager& h = OpenList(kFive, true);
  EXPECT_EQ(h.snapPositions, (std::vector<float>{0, -100, -200, -300, -400}));
  ASSERT_EQ(h.listOfCharacters.size(), 5u);
  EXPECT_EQ(h.listOfCharacters[1]->name, "Item1");

  // A vertical list holds item k in slot N - 1 - k.
  ScrollListManager& v = OpenList(kFive, false);
  EXPECT_EQ(v.snapPositions, (std::vector<float>{400, 300, 200, 100, 0}));
  EXPECT_EQ(v.listOfCharacters[0]->name, "Item4");
  EXPECT_EQ(v.listOfCharacters[4]->name, "Item0");
}

TEST_F(CarouselTest, TheListOpensOnThePictureOpenedLast) {
  // The ID must be set before the list opens, since the list picks its first item from it: item 3
  // gives -100 * 3 = -300, reached at once and without a glide.
  ColoringBookManager::ID = "ColoringList3";
  ScrollListManager& list = OpenList(kFive);
  EXPECT_EQ(list.firstPos, 3);
  EXPECT_EQ(list.currentCharacter, 3);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -300);
}

// A slot captures p when snap - (temp + 1) < p <= snap + temp. With snap 10 and temp 2 that is
// above 7 and up to 12. In the last two cases 9.8 fits the windows of both 10 and 10.5, and
// swapping them shows that the order in the list decides, not the distance.
TEST_F(CarouselTest, ASlotCapturesJustBelowItsSnapPositionAndTheFirstListedWins) {
  struct Case {
    std::vector<float> snaps;
    float temp, p;
    int expected;  // -1: keeps its value
  };
  const Case cases[] = {
      {{0, 10, 20}, 0, 10, 1},       // exactly on the snap position
      {{0, 10, 20}, 0, 9.5f, 1},     // within the unit below
      {{0, 10, 20}, 0, 9, -1},       // snap - 1 is not captured
      {{0, 10, 20}, 0, 10.01f, -1},  // nothing above it
      {{0, 10, 20}, 2, 12, 1},       // the window reaches temp above...
      {{0, 10, 20}, 2, 7.5f, 1},     // ...and temp + 1 below
      {{0, 10, 20}, 2, 7, -1},
      {{10, 10.5f, 0}, 0, 9.8f, 0},  // both windows hold it: the first listed wins
      {{10.5f, 10, 0}, 0, 9.8f, 0},
  };
  ScrollListManager& list = OpenList(ItemSpecs(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p=" << c.p << " temp=" << c.temp << " first snap " << c.snaps[0]);
    list.snapPositions = c.snaps;
    list.currentCharCheckTemp = c.temp;
    // 42 is no slot of this three-item list, so finding it afterwards proves that a position
    // outside every window leaves the value alone.
    list.currentCharacter = 42;
    list.gameObject().localPosition = {c.p, 0, 0};
    list.SetCurrentCharacter();
    EXPECT_EQ(list.currentCharacter, c.expected < 0 ? 42 : c.expected);
  }
}

TEST_F(CarouselTest, AVerticalListCountsItemsFromTheLastSlot) {
  ScrollListManager& list = OpenList(kFive, false);
  list.SetNewPos(0);
  EXPECT_EQ(list.currentCharacter, 0);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.y, list.snapPositions[4]);
  list.gameObject().localPosition.x = 7;  // a step keeps the other axis as it stands
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 1);
  // Item 1 sits in slot 5 - 1 - 1 = 3, at y = 100. The step only sets the target here; no frame
  // has run yet.
  EXPECT_FLOAT_EQ(list.newLerpPosition.y, list.snapPositions[3]);
  EXPECT_FLOAT_EQ(list.newLerpPosition.x, 7);
  EXPECT_TRUE(list.lerping);

  // Half a unit below slot 1's 300 is 299.5, inside the unit that a slot captures below itself.
  list.gameObject().localPosition = {0, list.snapPositions[1] - 0.5f, 0};
  list.SetCurrentCharacter();
  EXPECT_EQ(list.currentCharacter, 3) << "slot 1 of five holds item 3";
}

TEST_F(CarouselTest, SetNewPosMovesAtOnceAndIgnoresSlotsOutsideTheList) {
  ScrollListManager& list = OpenList(kFive);
  list.SetNewPos(2);
  EXPECT_EQ(list.currentCharacter, 2);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -200);
  // The glide target moves along with the list. If it kept its old value, a later glide could pull
  // the list away from the chosen item.
  EXPECT_FLOAT_EQ(list.newLerpPosition.x, -200);
  // -1 and 5 are the first indices outside on either side. An ignored call must leave both the
  // item and the position as they were.
  for (int outside : {-1, 5, 1000}) {
    list.SetNewPos(outside);
    EXPECT_EQ(list.currentCharacter, 2);
    EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -200);
  }
}

// A step that goes nowhere must not start the lock, or it would swallow a step the other way made
// right after it.
TEST_F(CarouselTest, StepsAtTheEndsDoNothingAndSetNoLock) {
  ScrollListManager& list = OpenList(kFive);
  list.BackwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 0);
  EXPECT_FALSE(list.buttonPressed);
  list.SetNewPos(4);
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 4);
  EXPECT_FALSE(list.buttonPressed);
}

TEST_F(CarouselTest, ASecondStepWithinTheLockIsIgnoredAndOneAfterItIsTaken) {
  ScrollListManager& list = OpenList(kFive);
  list.ForwardButtonPressed();
  EXPECT_TRUE(list.buttonPressed);
  EXPECT_FLOAT_EQ(list.newLerpPosition.x, -100);
  Frames(20);  // 0.33 s
  list.ForwardButtonPressed();
  list.BackwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 1);
  Frames(6);  // past 0.4 s
  // The lock runs from the step that was taken: 26 frames are 0.43 s. Had the ignored presses at
  // frame 20 started it again, it would still hold here.
  EXPECT_FALSE(list.buttonPressed);
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 2);
}

// The current item is scaled to 1.2 and the others to 0.5. After one frame the list must be
// strictly between 0 and -100. After two seconds it must stand on -100 with lerping off, so the
// glide really ends and does not just creep closer.
TEST_F(CarouselTest, TheListGlidesToItsTargetAndScalesTheCurrentItem) {
  ScrollListManager& list = OpenList(kFive);
  EXPECT_FLOAT_EQ(Item(0).localScale.x, 1.2f);
  EXPECT_FLOAT_EQ(Item(1).localScale.x, 0.5f);
  list.ForwardButtonPressed();
  Frames(1);
  const float after1 = list.gameObject().localPosition.x;
  EXPECT_LT(after1, 0);
  EXPECT_GT(after1, -100) << "a glide, not a jump";
  Frames(120);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -100);
  EXPECT_FALSE(list.lerping);
  EXPECT_FLOAT_EQ(Item(1).localScale.x, 1.2f);
  EXPECT_FLOAT_EQ(Item(0).localScale.x, 0.5f);
}

TEST_F(CarouselTest, TheStepButtonsLookDimmedAtTheEndsOnlyWhenTheListUsesThem) {
  for (bool useButtons : {false, true}) {
    SCOPED_TRACE(useButtons);
    ScrollListManager& list =
        OpenList(kFive, true, [useButtons](ScrollListManager& l) { l.useButtons = useButtons; });
    // Alpha and interactable together make up a button's look: (0.3, false) when dimmed, (1, true)
    // when usable.
    auto look = [](GameObject* b) {
      return std::pair{b->GetComponent<Image>()->color.a, b->GetComponent<Button>()->interactable};
    };
    if (!useButtons) {
      EXPECT_EQ(look(list.backwardButton), (std::pair{1.0f, true}));
      EXPECT_FLOAT_EQ(list.backwardButton->GetComponent<Image>()->color.r, 0.2f) << "its own colour kept";
      continue;
    }
    EXPECT_EQ(look(list.backwardButton), (std::pair{0.3f, false}));
    EXPECT_EQ(look(list.forwardButton), (std::pair{1.0f, true}));
    EXPECT_FLOAT_EQ(list.forwardButton->GetComponent<Image>()->color.r, 1.0f) << "opaque white";
    list.SetNewPos(4);
    // The looks are checked after a frame has run. At the last item the two buttons have swapped
    // roles.
    Frames(1);
    EXPECT_EQ(look(list.backwardButton), (std::pair{1.0f, true}));
    EXPECT_EQ(look(list.forwardButton), (std::pair{0.3f, false}));
  }
}

// The pointer over the centre of the screen, where the list's current item sits.
TEST_F(CarouselTest, ADragMovesTheListAndTheReleaseSnapsToTheNearestItem) {
  ScrollListManager& list = OpenList(kFive);
  const Vec2 from{640, 360};
  Input::FeedButton(true, from);
  Frames(1);
  // 230 px to the left, slowly: the list follows, then settles on item 2 (-200 is nearest).
  for (int k = 1; k <= 23; ++k) {
    Input::FeedMove({from.x - 10.0f * k, from.y});
    Frames(1);
  }
  EXPECT_TRUE(list.dragging());
  // The list follows the pointer one to one: 23 moves of 10 pixels make 230. From there item 2 is
  // 30 away and item 3 is 70 away.
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -230);
  Frames(10);  // held still: the swipe's speed dies down
  Input::FeedButton(false, {from.x - 230, from.y});
  Frames(1);
  EXPECT_FALSE(list.dragging());
  EXPECT_EQ(list.currentCharacter, 2);
  Frames(120);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -200);
  EXPECT_EQ(list.currentCharacter, 2);
}

// At about -40 the nearest item is still item 0, 40 away against 60 for item 1, so it is the speed
// that carries the list on. The release follows the last move without the pause of the slow drag,
// which would let that speed die down.
TEST_F(CarouselTest, AQuickSwipeCarriesOnToTheNextItem) {
  ScrollListManager& list = OpenList(kFive);
  Input::FeedButton(true, {640, 360});
  Frames(1);
  for (int k = 1; k <= 3; ++k) {  // 40 px in three frames: 800 px/s
    Input::FeedMove({640.0f - 13.3f * k, 360});
    Frames(1);
  }
  Input::FeedButton(false, {600, 360});
  Frames(120);
  EXPECT_EQ(list.currentCharacter, 1);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, -100);
}

TEST_F(CarouselTest, ADragIsHeldWithinTheListsEnds) {
  ScrollListManager& list = OpenList(ItemSpecs(2));
  Input::FeedButton(true, {640, 360});
  Frames(1);
  // The pointer goes 560 pixels to the right, but the list may go no more than 80 past its first
  // snap position, and the release brings it back to 0.
  Input::FeedMove({1200, 360});  // far past the first item
  Frames(1);
  EXPECT_LE(list.gameObject().localPosition.x, 80.0f);
  Input::FeedButton(false, {1200, 360});
  Frames(120);
  EXPECT_EQ(list.currentCharacter, 0);
  EXPECT_FLOAT_EQ(list.gameObject().localPosition.x, 0);
}

// With no items currentCharacter stays 0 although there is no item 0, so code that uses it as an
// index must check the list first. The frames run the per-frame work on the empty list as well.
TEST_F(CarouselTest, AnEmptyListTakesEveryOperationWithoutHarm) {
  ScrollListManager& list = OpenList({});
  list.SetNewPos(0);
  list.SetCurrentCharacter();
  list.ForwardButtonPressed();
  list.BackwardButtonPressed();
  list.LoadAllTexture();
  Frames(2);
  EXPECT_EQ(list.currentCharacter, 0);
  EXPECT_FALSE(list.buttonPressed);
}

}  // namespace
