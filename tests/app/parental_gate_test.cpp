// The parental gate in process, with its widgets: only the right answer runs the request; a
// wrong one, the close button, Escape and a scene load never do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/parental_gate_ui.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {

// The gate runs here inside a device-less engine with two tiny scenes, A and B, so a test can tap
// its buttons and step frames itself. Ask opens the shared gate with a request that adds one to
// runs, and the tests then follow how the gate is left. Since runs counts the calls, it shows both
// a request that never ran and one that ran twice. Scene registrations and input state are global,
// so they are reset around each test.
class ParentalGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    SceneManager::Get().ClearRegistrations();
    Engine::InitWithoutDevice();
    SceneManager::Get().Register("A", [](Scene& s) { s.CreateObject("Thing"); });
    SceneManager::Get().Register("B", [](Scene& s) { s.CreateObject("Other"); });
    Load("A");
  }
  void TearDown() override {
    // The scene goes first, while the engine its objects live in is still up.
    SceneManager::Get().Reset();
    SceneManager::Get().ClearRegistrations();
    Engine::Shutdown();
    Input::Reset();
  }
  // LoadScene leaves the change pending; ApplyPending carries it out at once, without waiting for
  // a frame.
  static void Load(const char* name) {
    SceneManager::Get().LoadScene(name);
    SceneManager::Get().ApplyPending();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Step(1.0 / 60);
  }
  // A hidden or missing button fails here instead of being clicked through the code. The
  // assertions return from Tap alone, so the calling test goes on after a failure.
  static void Tap(const std::string& name) {
    GameObject* o = SceneManager::Get().FindByName(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    o->GetComponent<Button>()->Click();
    Frames(1);
  }
  // A missing object or label gives "?", which fails the comparison without a null access. The
  // type is written platform::Text because this method's name hides it.
  static std::string Text(const std::string& name) {
    GameObject* o = SceneManager::Get().FindByName(name);
    return o && o->GetComponent<platform::Text>() ? o->GetComponent<platform::Text>()->text : "?";
  }
  // The request captures the fixture, so it must not outlive the test. One frame is run before the
  // gate is handed back.
  ParentalGate& Ask() {
    ParentalGate& gate = app::GrownUpGate();
    gate.Ask([this] { ++runs; });
    Frames(1);
    return gate;
  }
  int runs = 0;
};

TEST_F(ParentalGateTest, ItAsksASumWithThreeDistinctAnswersOfWhichOneIsRight) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // Fixed seeds give the same twenty questions on each run, and the failure message names the
    // seed.
    Random::Seed(seed);
    ParentalGate& gate = Ask();
    EXPECT_EQ(Text("ParentalGateQuestion"),
              std::to_string(gate.left()) + " + " + std::to_string(gate.right()) + " = ?");
    std::set<int> answers;
    for (int i = 0; i < ParentalGate::kChoices; ++i) {
      const std::string label = Text("GateChoice" + std::to_string(i) + "Text");
      EXPECT_EQ(label, std::to_string(gate.choice(i)));
      answers.insert(gate.choice(i));
      EXPECT_GT(gate.choice(i), 0);
    }
    // A set drops repeats, so two equal answers would leave fewer than three.
    EXPECT_EQ(answers.size(), 3u) << "seed " << seed;
    EXPECT_EQ(gate.choice(gate.answerChoice()), gate.left() + gate.right());
    EXPECT_GE(gate.left() + gate.right(), 6) << "not a sum a small child adds at a glance";
    // The gate is shared, so it is closed before the next seed asks again.
    gate.Cancel();
  }
}

TEST_F(ParentalGateTest, OnlyTheRightAnswerRunsTheRequestOnce) {
  ParentalGate& gate = Ask();
  EXPECT_TRUE(SceneManager::Get().FindByName("ParentalGatePanel")->activeInHierarchy());
  // The next choice, wrapping round at the end, is never the right one: with three choices an
  // answer at 2 gives 0.
  const int wrong = (gate.answerChoice() + 1) % ParentalGate::kChoices;
  Tap("GateChoice" + std::to_string(wrong));
  EXPECT_EQ(runs, 0) << "a wrong answer keeps it closed";
  EXPECT_TRUE(gate.showing()) << "and asks again";
  // The position of the right answer is read again here, because the gate has asked again since
  // the wrong tap.
  Tap("GateChoice" + std::to_string(gate.answerChoice()));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(gate.showing());
  // Both calls reach a closed gate, where neither may run the finished request a second time.
  gate.Choose(gate.answerChoice());  // a stray tap after it closed
  gate.Pass();
  EXPECT_EQ(runs, 1) << "the request runs once";
}

TEST_F(ParentalGateTest, WaysOutDropTheRequest) {
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"the close button", [] { Tap("GateCloseButton"); }},
      {"Escape",
       [] {
         Input::FeedKey(Key::Escape, {});
         Frames(1);
       }},
      {"a scene load",
       [] {
         Load("B");
         Frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs = 0;
    ParentalGate& gate = Ask();
    c.leave();
    EXPECT_FALSE(gate.showing());
    // Passing the gate after it closed shows that the request was dropped and not merely hidden.
    gate.Pass();
    EXPECT_EQ(runs, 0);
  }
}

// The gate keeps its address across a scene load, so a reference taken in one scene still refers
// to it in the next.
TEST_F(ParentalGateTest, OneGateServesEveryScene) {
  ParentalGate* first = &app::GrownUpGate();
  Load("B");
  Frames(1);
  EXPECT_EQ(&app::GrownUpGate(), first);
  EXPECT_EQ(ParentalGate::Instance(), first);
}

}  // namespace
