// Callback order across frames: Awake after the whole scene exists, Start before the
// first Update, LateUpdate after every Update, inactive and destroyed objects skipped.
#include <gmock/gmock.h>

#include <stdexcept>

#include "engine_fixture.h"
#include "platform/device.h"
#include "platform/input.h"

namespace enginetest {
namespace {

using platform::GameObject;
using platform::Scene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Lifecycle = EngineTest;

// Object a is built before b, yet its Awake finds b, because callbacks wait until the builder has
// returned. The two frames then show that each phase runs over all objects before the next phase
// begins, and that Start runs once.
TEST_F(Lifecycle, AwakeAfterTheWholeSceneIsBuiltThenStartBeforeUpdateThenLateUpdate) {
  GameObject* seenFromAwake = nullptr;
  LoadNow("Two", [&](Scene& s) {
    auto& a = s.CreateObject("a").AddComponent<Probe>();
    // Setting the hook after AddComponent works only because Awake is held back while the scene is
    // being built; on a live scene Awake would already have run.
    a.onAwake = [&](Probe&) { seenFromAwake = scenes().FindByName("b"); };
    s.CreateObject("b").AddComponent<Probe>();
    journal.push_back("built");
  });
  ASSERT_NE(seenFromAwake, nullptr);
  EXPECT_EQ(seenFromAwake->name, "b");
  EXPECT_THAT(journal, ElementsAre("built", "a:Awake", "b:Awake"));

  journal.clear();
  Steps(2);
  EXPECT_THAT(journal, ElementsAre("a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate",
                                   "b:LateUpdate", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

TEST_F(Lifecycle, ComponentsAddedDuringAwakeAreWokenInTheSameLoad) {
  LoadNow("Grow", [](Scene& s) {
    auto& p = s.CreateObject("a").AddComponent<Probe>();
    // The child appears while the load is still waking components, so the waking pass has to pick
    // up additions made during it.
    p.onAwake = [](Probe& self) { self.gameObject().AddChild("late").AddComponent<Probe>(); };
  });
  EXPECT_THAT(journal, ElementsAre("a:Awake", "late:Awake"));
  EXPECT_FALSE(scenes().building());
}

// Covers both ways to be inactive: through a parent and by the object's own flag. Awake still runs
// for both during the load, but Start is held back until the first frame in which the object is
// active.
TEST_F(Lifecycle, InactiveObjectsAreSkippedUntilActivated) {
  GameObject *parent = nullptr, *self = nullptr;
  LoadNow("Inactive", [&](Scene& s) {
    parent = &s.CreateObject("parent");
    parent->AddChild("child").AddComponent<Probe>();
    parent->SetActive(false);
    self = &s.CreateObject("self");
    self->AddComponent<Probe>();
    self->SetActive(false);
  });
  EXPECT_THAT(journal, ElementsAre("child:Awake", "self:Awake"));
  // The child's own flag stays true; only the combined state follows the parent.
  EXPECT_FALSE(parent->GetChild(0)->activeInHierarchy());
  EXPECT_TRUE(parent->GetChild(0)->activeSelf());

  journal.clear();
  Steps(2);
  EXPECT_THAT(journal, IsEmpty());

  // Only parent is switched on, so self must stay absent from the journal. The child's delayed
  // Start comes right before its first Update.
  parent->SetActive(true);
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("child:Start", "child:Update", "child:LateUpdate"));
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrame) {
  // Made in Start or by a click: in time for this frame's Update, started first.
  // Made in Update: woken at once, started in the next frame.
  struct Case {
    const char* during;
    std::vector<std::string> firstFrame, secondFrame;
  };
  // An object made in Start misses the Start pass, so it is started just before its own Update,
  // after maker:Update. One made in Update is left out of the rest of that frame, LateUpdate
  // included, and joins the next frame's Start pass.
  const std::vector<Case> cases = {
      {"Start",
       {"maker:Start", "made:Awake", "maker:Update", "made:Start", "made:Update", "maker:LateUpdate",
        "made:LateUpdate"},
       {"maker:Update", "made:Update", "maker:LateUpdate", "made:LateUpdate"}},
      {"Update",
       {"maker:Start", "maker:Update", "made:Awake", "maker:LateUpdate"},
       {"made:Start", "maker:Update", "made:Update", "maker:LateUpdate", "made:LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    bool made = false;
    // The flag limits the hook to one object, since onUpdate would otherwise make another in the
    // second frame.
    auto make = [&](Probe&) {
      if (made) return;
      made = true;
      // The scene is no longer being built, so AddComponent wakes the new component at once, which
      // puts made:Awake right after the callback that created it.
      scenes().active()->CreateObject("made").AddComponent<Probe>();
    };
    LoadNow(std::string("Make in ") + c.during, [&](Scene& s) {
      auto& maker = s.CreateObject("maker").AddComponent<Probe>();
      (std::string(c.during) == "Start" ? maker.onStart : maker.onUpdate) = make;
    });
    // Drops the maker:Awake entry written by the load, so the journal holds frames only.
    journal.clear();
    Steps(1);
    EXPECT_EQ(journal, c.firstFrame);
    journal.clear();
    Steps(1);
    EXPECT_EQ(journal, c.secondFrame);
  }
}

// The killer is created first and so updates first, which puts the destruction ahead of the
// victim's turn in the same frame. The probe sits on the victim's child, so this also shows that
// destroying an object silences its descendants.
TEST_F(Lifecycle, AnObjectDestroyedEarlierInTheFrameGetsNoMoreCallbacks) {
  LoadNow("Destroy", [&](Scene& s) {
    auto& killer = s.CreateObject("killer").AddComponent<Probe>();
    s.CreateObject("victim").AddChild("victimChild").AddComponent<Probe>();
    s.CreateObject("other").AddComponent<Probe>();
    killer.onUpdate = [this](Probe&) {
      // The destruction waits for frame 2, so the first Step lets the child start and update
      // normally before it is removed.
      if (GameObject* v = scenes().FindByName("victim"); v && platform::Time::frameCount() == 2)
        scenes().Destroy(*v);
    };
  });
  Steps(1);
  journal.clear();
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("killer:Update", "other:Update", "killer:LateUpdate", "other:LateUpdate"));
  EXPECT_EQ(scenes().FindByName("victim"), nullptr);
  // Of the three roots, killer and other remain once the Step is over.
  EXPECT_EQ(scenes().active()->roots().size(), 2u);
}

// The exception costs only the rest of that one callback: the next object still updates, and the
// thrower itself still gets LateUpdate. Its Update entry is present because Probe writes the
// journal before it calls the hook.
TEST_F(Lifecycle, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  LoadNow("Throw", [&](Scene& s) {
    s.CreateObject("thrower").AddComponent<Probe>().onUpdate = [](Probe&) {
      throw std::runtime_error("boom");
    };
    s.CreateObject("next").AddComponent<Probe>();
  });
  journal.clear();
  EXPECT_TRUE(platform::Engine::Step(kFrame));
  EXPECT_THAT(journal, ElementsAre("thrower:Start", "next:Start", "thrower:Update", "next:Update",
                                   "thrower:LateUpdate", "next:LateUpdate"));
  EXPECT_TRUE(Logged("Update of 'thrower' threw: boom"));
}

// Quit doesn't cut the frame short; the Step that was running returns false. The frame count of 1
// proves that the nested call did not advance the clock, and without the refusal Update would call
// itself endlessly.
TEST_F(Lifecycle, QuitEndsTheLoopAndStepIsNotReentrant) {
  LoadNow("Quit", [&](Scene& s) {
    s.CreateObject("q").AddComponent<Probe>().onUpdate = [](Probe&) {
      EXPECT_TRUE(platform::Engine::inFrame());
      platform::Engine::Step(kFrame);  // refused
      platform::Engine::Quit();
    };
  });
  EXPECT_FALSE(platform::Engine::Step(kFrame));
  EXPECT_TRUE(platform::Engine::quitRequested());
  EXPECT_EQ(platform::Time::frameCount(), 1);
  EXPECT_TRUE(Logged("Engine::Step called during a frame"));
  EXPECT_FALSE(platform::Engine::inFrame());

  platform::Engine::InitWithoutDevice();  // a fresh session forgets the request
  EXPECT_FALSE(platform::Engine::quitRequested());
}

// Notes its calls in the journal; PollEvents feeds a press, as a back end would.
class JournalDevice : public platform::Device {
 public:
  // Cleared by the test to act as a closed window, which the engine learns from the result of
  // PollEvents.
  bool keepRunning = true;
  bool PollEvents() override {
    EngineTest::journal.push_back("device:PollEvents");
    platform::Input::FeedButton(true, {5, 5});
    return keepRunning;
  }
  void Upload(platform::Texture&) override {}
  void Release(platform::Texture&) override {}
  void Render() override { EngineTest::journal.push_back("device:Render"); }
  bool ReadScreen(std::vector<uint8_t>&, int&, int&) override { return false; }
  void Present() override { EngineTest::journal.push_back("device:Present"); }
  bool headless() const override { return true; }
};

class Drawer : public Probe {
 public:
  platform::Task EndOfFrame() {
    // The loop has no exit, so the task lives until its behaviour is destroyed; the fixture's
    // TearDown checks that no task is left over.
    for (;;) {
      co_await platform::WaitForEndOfFrame{};
      EngineTest::journal.push_back("task:EndOfFrame");
    }
  }
};

// The end-of-frame task must resume between Render and Present, when the picture is drawn but not
// yet shown.
TEST_F(Lifecycle, OneFrameWithADeviceRunsInTheDocumentedOrder) {
  JournalDevice device;
  platform::SetCurrentDevice(&device);
  LoadNow("Device", [](Scene& s) {
    auto& d = s.CreateObject("d").AddComponent<Drawer>();
    // The hook receives a Probe&, and the cast is valid because it is attached to a Drawer.
    // Starting the task in Awake has it waiting before the first frame ends.
    d.onAwake = [](Probe& p) { p.StartCoroutine(static_cast<Drawer&>(p).EndOfFrame()); };
    d.onUpdate = [](Probe&) {
      // Events polled this frame are already visible to Update.
      EngineTest::journal.push_back(platform::Input::GetMouseButtonDown(0) ? "down" : "up");
    };
  });
  // Removes the d:Awake entry from the load, so the list begins with the frame's first action.
  journal.clear();
  EXPECT_TRUE(platform::Engine::Step(kFrame));
  EXPECT_THAT(journal, ElementsAre("device:PollEvents", "d:Start", "d:Update", "down", "d:LateUpdate",
                                   "device:Render", "task:EndOfFrame", "device:Present"));
  device.keepRunning = false;
  EXPECT_FALSE(platform::Engine::Step(kFrame));  // the window was closed
  EXPECT_TRUE(platform::Engine::quitRequested());
  // The engine holds a pointer to a device on this function's stack, so it must be cleared before
  // the test returns and TearDown shuts the engine down.
  platform::SetCurrentDevice(nullptr);
}

}  // namespace
}  // namespace enginetest
