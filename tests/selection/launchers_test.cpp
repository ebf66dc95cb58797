// Opening a picture: the index saved at once, the canvas's two statics, "PaintScene".
#include "selection/launchers.h"

#include "selection_fixture.h"

using namespace platform;

namespace {

using ItemSpecs = std::vector<SelectionTest::ItemSpec>;

// The helpers are public because the case tables call them through a LauncherTest&. A test body
// belongs to a derived class, and C++ denies it protected members reached through a reference to
// the base.
class LauncherTest : public SelectionTest {
 public:
  // The launchers sit beside the list, as the sheet grid has them.
  template <class T>
  T& Launcher() {
    // Looked up by name on each call rather than kept, since opening a picture replaces the scene
    // and the launchers with it. Repeated calls within one scene reach the same components, so a
    // field set through one call holds for the next.
    GameObject* o = SceneManager::Get().FindByName("Launchers");
    if (!o) {
      o = &SceneManager::Get().active()->CreateObject("Launchers");
      o->AddComponent<LoadScene>();
      o->AddComponent<LoadColoring>();
      o->AddComponent<LoadBlankSheet>();
    }
    return *o->GetComponent<T>();
  }
  // Not a plain query: it carries out the pending scene change first. Some tests call it just for
  // that and drop the result.
  static std::string Active() {
    SceneManager::Get().ApplyPending();
    return SceneManager::Get().activeName();
  }
  // The index saved last, as a new process would read it.
  std::optional<int> SavedIndex() {
    // Closing and reopening makes the value come from storage, not from memory. The result is
    // empty if no index was ever written.
    Preferences::Close();
    Preferences::Open(dir.string());
    return Preferences::FindInt(prefkeys::kColoringList);
  }
};

TEST_F(LauncherTest, EachLauncherHandsOverItsPicture) {
  struct Case {
    const char* what;
    std::function<void(LauncherTest&)> launch;
    int savedIndex, mask;
    const char* id;
  };
  // A mask of -1 stands for no line art. The earlier launch's 9 must be replaced by every launcher
  // but LoadColoring, which sets the key and leaves the mask alone, hence 5 with 9 in the last
  // row.
  const Case cases[] = {
      {"carousel, item with line art", [](LauncherTest&) { List().LoadGame(2); }, 2, 2, "ColoringList2"},
      {"carousel, blank sheet", [](LauncherTest&) { List().LoadGame(0); }, 0, -1, "ColoringList0"},
      {"grid, line art", [](LauncherTest& t) { t.Launcher<LoadScene>().LoadGame(7); }, 7, 7, "ColoringList7"},
      {"grid, plain sheet", [](LauncherTest& t) { t.Launcher<LoadBlankSheet>().LoadGame(5); }, 5, -1,
       "ColoringList5"},
      {"new key, line art kept", [](LauncherTest& t) { t.Launcher<LoadColoring>().LoadGame(5); }, 5, 9,
       "ColoringList5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenList({{}, {}, {800, 600}});
    ColoringBookManager::maskTexIndex = 9;  // a previous launch's line art
    c.launch(*this);
    // Both statics are checked before Active() applies the scene change, so the launch itself must
    // have set them by the time the canvas opens.
    EXPECT_EQ(ColoringBookManager::maskTexIndex, c.mask);
    EXPECT_EQ(ColoringBookManager::ID, c.id);
    EXPECT_EQ(Active(), "PaintScene");
    EXPECT_EQ(SavedIndex(), c.savedIndex) << "saved at once";
  }
}

TEST_F(LauncherTest, AFreshProcessReopensTheUnchosenPictureOnABlankSheet) {
  OpenList(ItemSpecs(1));
  // This launch chooses no picture: the canvas opens under the ID "0", 1024 wide and without a
  // mask.
  Launcher<LoadScene>().LoadGame22();
  EXPECT_EQ(Active(), "PaintScene");
  auto* canvas = SceneManager::Get().FindFirst<ColoringBookManager>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(ColoringBookManager::ID, "0");
  EXPECT_EQ(canvas->texWidth, 1024);
  EXPECT_EQ(canvas->maskTex, nullptr);
  // Leaving through the home button stores the picture under its ID, here the key "0", while the
  // saved list index stays absent.
  canvas->OnHomeButtonClicked();
  EXPECT_TRUE(Preferences::HasKey("0"));
  EXPECT_EQ(Preferences::FindInt(prefkeys::kColoringList), std::nullopt) << "no index written";
}

TEST_F(LauncherTest, TheGridShortcutChangesNothing) {
  OpenList(ItemSpecs(1));
  // Values other than the defaults, so that a launcher which reset them would be noticed.
  ColoringBookManager::ID = "ColoringList4";
  ColoringBookManager::maskTexIndex = 4;
  Launcher<LoadScene>().LoadGameS();
  EXPECT_EQ(Active(), "LevelScene");
  EXPECT_EQ(ColoringBookManager::ID, "ColoringList4");
  EXPECT_EQ(ColoringBookManager::maskTexIndex, 4);
  EXPECT_EQ(SavedIndex(), std::nullopt);
}

TEST_F(LauncherTest, AfterAPictureLoadColoringKeepsItsLineArtAndTheGridsSheetDoesNot) {
  // The carousel opens item 2 (line art). LoadColoring(5) then opens key 5 with mask 2; the
  // grid's own sheet launcher opens key 5 blank.
  struct Case {
    const char* what;
    std::function<void(LauncherTest&)> launch;
    int mask;
  };
  const Case cases[] = {
      {"LoadColoring", [](LauncherTest& t) { t.Launcher<LoadColoring>().LoadGame(5); }, 2},
      {"the grid's blank sheet", [](LauncherTest& t) { t.Launcher<LoadBlankSheet>().LoadGame(5); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenList({{}, {}, {800, 600}});
    List().LoadGame(2);
    EXPECT_EQ(ColoringBookManager::maskTexIndex, 2);
    // Completes the first launch, so the canvas really opens on item 2 before the list is opened
    // again. The mask index has to survive both scene changes to reach LoadColoring.
    Active();
    OpenList({{}, {}, {800, 600}});
    c.launch(*this);
    EXPECT_EQ(ColoringBookManager::ID, "ColoringList5");
    EXPECT_EQ(ColoringBookManager::maskTexIndex, c.mask);
    EXPECT_EQ(Active(), "PaintScene");
  }
}

// A bad index still forms the key, as in "ColoringList-1", but the mask falls back to -1 and the
// canvas opens as a 1024 wide sheet.
TEST_F(LauncherTest, IndicesWithoutAnItemOrLineArtOpenABlankSheetAndLog) {
  struct Case {
    const char* what;
    std::function<void(LauncherTest&)> launch;
    const char* id;
  };
  const Case cases[] = {
      {"carousel, past the items", [](LauncherTest&) { List().LoadGame(3); }, "ColoringList3"},
      {"carousel, negative", [](LauncherTest&) { List().LoadGame(-1); }, "ColoringList-1"},
      {"grid, past the line art",
       [](LauncherTest& t) {
         // With three masks the valid indices are 0 to 2, so 3 is the first one past the end.
         t.Launcher<LoadScene>().maskCount = 3;
         t.Launcher<LoadScene>().LoadGame(3);
       },
       "ColoringList3"},
      {"grid, negative", [](LauncherTest& t) { t.Launcher<LoadScene>().LoadGame(-2); }, "ColoringList-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenList({{}, {}, {800, 600}});
    // Cleared after the list has opened, so the count of exactly one covers the launch and the
    // opening of the canvas, and nothing from setup or an earlier case.
    Log::ClearCaptured();
    c.launch(*this);
    EXPECT_EQ(ColoringBookManager::maskTexIndex, -1);
    EXPECT_EQ(ColoringBookManager::ID, c.id);
    EXPECT_EQ(Active(), "PaintScene");
    EXPECT_EQ(SceneManager::Get().FindFirst<ColoringBookManager>()->texWidth, 1024);
    EXPECT_EQ(LogLinesWith("opening a blank sheet"), 1);
  }
}

TEST_F(LauncherTest, ThePlayersOwnPicturesOpenUnderTheirFileKeys) {
  OpenList(ItemSpecs(2), true, [](ScrollListManager& l) {
    // Entry k is the key of item k. LoadGame(1) takes the second entry as the ID, while the saved
    // index is still the position 1.
    l.itemKeys = {"", "ColoringListfile:my cat.png"};
  });
  List().LoadGame(1);
  EXPECT_EQ(ColoringBookManager::ID, "ColoringListfile:my cat.png");
  EXPECT_EQ(SavedIndex(), 1);
  Active();
  OpenList(ItemSpecs(1));
  // The grid's launchers hold key lists of their own, so each one is given its keys before its
  // launch.
  Launcher<LoadColoring>().itemKeys = {"ColoringListfile:a.png"};
  Launcher<LoadColoring>().LoadGame(0);
  EXPECT_EQ(ColoringBookManager::ID, "ColoringListfile:a.png");
  Active();
  OpenList(ItemSpecs(1));
  Launcher<LoadBlankSheet>().itemKeys = {"ColoringListfile:b.png"};
  Launcher<LoadBlankSheet>().LoadGame(0);
  EXPECT_EQ(ColoringBookManager::ID, "ColoringListfile:b.png");
}

}  // namespace
