// Scene loads and destruction take effect at the end of the frame; persistent roots stay.
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using platform::GameObject;
using platform::Scene;
using ::testing::ElementsAre;

// Counts live instances, to see objects really freed (and freed once).
class Lifetime : public platform::Behaviour {
 public:
  // Shared by all instances and tests. Just the default constructor counts up, so a cloned
  // Lifetime would upset the balance; the tests here don't clone one.
  static inline int alive = 0;
  Lifetime() { ++alive; }
  ~Lifetime() override { --alive; }
};

class Scenes : public EngineTest {
 protected:
  // Registering only stores the builders; no object exists until a load is applied. Splash gets
  // index 0 and holds one Lifetime, Home gets index 1 and holds two, on "play" and on "list" under
  // "more". The counts in the tests below rest on these numbers.
  void SetUp() override {
    EngineTest::SetUp();
    Lifetime::alive = 0;
    scenes().Register("Splash", [](Scene& s) { s.CreateObject("logo").AddComponent<Lifetime>(); });
    scenes().Register("Home", [](Scene& s) {
      s.CreateObject("play").AddComponent<Lifetime>();
      s.CreateObject("more").AddChild("list").AddComponent<Lifetime>();
    });
  }
};

TEST_F(Scenes, BuildIndicesFollowRegistrationAndReRegisteringKeepsTheIndex) {
  EXPECT_EQ(scenes().sceneCount(), 2);
  EXPECT_EQ(scenes().IndexOf("Home"), 1);
  EXPECT_EQ(scenes().IndexOf("Nope"), std::nullopt);
  EXPECT_EQ(scenes().activeIndex(), -1);
  EXPECT_EQ(scenes().activeName(), "");
  EXPECT_EQ(scenes().active(), nullptr);

  // The same name replaces the builder but adds no entry: index 0 now builds "newLogo".
  scenes().Register("Splash", [](Scene& s) { s.CreateObject("newLogo"); });
  EXPECT_EQ(scenes().sceneCount(), 2);
  // LoadScene only notes the request. ApplyPending carries it out and answers whether there was
  // one.
  scenes().LoadScene(0);
  ASSERT_TRUE(scenes().ApplyPending());
  EXPECT_EQ(scenes().activeName(), "Splash");
  EXPECT_NE(scenes().FindByName("newLogo"), nullptr);

  scenes().LoadScene("Home");
  ASSERT_TRUE(scenes().ApplyPending());
  EXPECT_EQ(scenes().activeIndex(), 1);
  EXPECT_EQ(scenes().active()->buildIndex(), 1);
  EXPECT_FALSE(scenes().ApplyPending());  // nothing left to load
}

TEST_F(Scenes, UnknownScenesAreLoggedAndChangeNothing) {
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  struct Case {
    std::function<void()> load;
    const char* line;
  };
  const Case cases[] = {
      {[this] { scenes().LoadScene("Missing"); }, "Scene 'Missing' couldn't be loaded"},
      {[this] { scenes().LoadScene(2); }, "Scene with build index 2 couldn't be loaded"},
      {[this] { scenes().LoadScene(-1); }, "Scene with build index -1 couldn't be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, a line logged by an earlier case could satisfy the check.
    platform::Log::ClearCaptured();
    c.load();
    // The request is refused when it is made, so nothing is left for ApplyPending, and Home keeps
    // its two objects.
    EXPECT_FALSE(scenes().loadPending());
    EXPECT_FALSE(scenes().ApplyPending());
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(scenes().activeName(), "Home");
    EXPECT_EQ(Lifetime::alive, 2);
  }
}

TEST_F(Scenes, ALoadAskedForDuringAFrameHappensAtItsEndAndKeepsPersistentRoots) {
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  GameObject& music = scenes().active()->CreateObject("music");
  auto& probe = music.AddComponent<Probe>();
  // Takes the root out of its scene and into the persistent list, which is why its scene becomes
  // null.
  scenes().DontDestroyOnLoad(music);
  EXPECT_EQ(music.scene(), nullptr);
  EXPECT_EQ(scenes().persistent().size(), 1u);

  std::string nameSeenInLateUpdate;
  probe.onUpdate = [this](Probe&) {
    if (platform::Time::frameCount() == 2) scenes().LoadScene("Splash");
  };
  // Overwritten each frame, so after two steps it holds what frame 2 saw: the load was asked for
  // in that frame's Update, yet LateUpdate still finds Home active.
  probe.onLateUpdate = [&](Probe&) { nameSeenInLateUpdate = scenes().activeName(); };
  Steps(1);
  EXPECT_EQ(Lifetime::alive, 2);
  Steps(1);
  EXPECT_EQ(nameSeenInLateUpdate, "Home");
  EXPECT_EQ(scenes().activeName(), "Splash");
  EXPECT_EQ(Lifetime::alive, 1);  // Home's two freed, Splash's logo made
  EXPECT_EQ(scenes().FindByName("play"), nullptr);
  EXPECT_NE(scenes().FindByName("logo"), nullptr);
  // The same address: the object was kept, not rebuilt.
  EXPECT_EQ(scenes().FindByName("music"), &music);

  // The kept object goes on without a second Start.
  journal.clear();
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("music:Update", "music:LateUpdate"));
}

TEST_F(Scenes, DontDestroyOnLoadWantsARoot) {
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  GameObject& child = scenes().active()->CreateObject("root").AddChild("child");
  scenes().DontDestroyOnLoad(child);
  EXPECT_TRUE(scenes().persistent().empty());
  EXPECT_TRUE(Logged("DontDestroyOnLoad only works for root objects ('child')"));
}

TEST_F(Scenes, DestroyMarksAtOnceAndFreesAtTheEndOfTheFrame) {
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  GameObject* more = scenes().FindByName("more");
  GameObject* list = more->GetChild(0);
  bool listSeenDestroyed = false;
  auto& watcher = scenes().active()->CreateObject("watcher").AddComponent<Probe>();
  // Marking "more" marks its child as well. Both raw pointers stay valid until the frame ends.
  watcher.onUpdate = [&](Probe&) {
    scenes().Destroy(*more);
    listSeenDestroyed = list->destroyed();  // still there to look at, but marked
  };
  // Searches skip marked objects although they still exist: one Lifetime is found, on "play",
  // while two are alive.
  watcher.onLateUpdate = [&](Probe&) {
    EXPECT_EQ(scenes().FindByName("list"), nullptr);
    EXPECT_EQ(scenes().FindAll<Lifetime>().size(), 1u);
    EXPECT_EQ(Lifetime::alive, 2);
  };
  // Exactly one frame. In a second one the watcher would use `more` after it was freed.
  Steps(1);
  EXPECT_TRUE(listSeenDestroyed);
  EXPECT_EQ(Lifetime::alive, 1);
  EXPECT_EQ(scenes().active()->roots().size(), 2u);  // play, watcher
}

TEST_F(Scenes, DestroyingAChildUnlinksItFromItsParent) {
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  GameObject* more = scenes().FindByName("more");
  scenes().Destroy(*more->GetChild(0));
  scenes().Destroy(*more->GetChild(0));  // twice is harmless
  // Frees what is marked without running a frame. Until then the child stays linked, so the second
  // GetChild(0) above still finds it.
  scenes().CollectDestroyed();
  EXPECT_EQ(more->childCount(), 0u);
  EXPECT_EQ(Lifetime::alive, 1);
}

TEST_F(Scenes, FindSearchesTheSceneAndThePersistentRoots) {
  scenes().LoadScene("Splash");
  scenes().ApplyPending();
  GameObject& kept = scenes().active()->CreateObject("kept");
  kept.AddComponent<Lifetime>();
  scenes().DontDestroyOnLoad(kept);
  scenes().LoadScene("Home");
  scenes().ApplyPending();
  // Home's two plus the kept one; Splash's logo went with its scene.
  EXPECT_EQ(scenes().FindAll<Lifetime>().size(), 3u);
  // The active scene is searched ahead of the persistent roots, so "play" wins over the older
  // "kept".
  EXPECT_EQ(scenes().FindFirst<Lifetime>(), scenes().FindByName("play")->GetComponent<Lifetime>());
  EXPECT_EQ(scenes().FindFirst<Probe>(), nullptr);

  // Frees the active scene and the persistent roots alike, but the registered builders remain,
  // hence the count of 2.
  scenes().Reset();
  EXPECT_EQ(Lifetime::alive, 0);
  EXPECT_EQ(scenes().active(), nullptr);
  EXPECT_TRUE(scenes().persistent().empty());
  EXPECT_EQ(scenes().sceneCount(), 2);
}

}  // namespace
}  // namespace enginetest
