// The interactive loop's pacing: how long it sleeps after a frame (a pure decision), and
// that under a simulated clock timed tasks still resume on time, frame tasks keep the loop
// at the frame rate and an idle loop sleeps instead of spinning.
#include <optional>

#include "engine_fixture.h"
#include "platform/frame_pacing.h"
#include "platform/input.h"

namespace enginetest {
namespace {

using platform::Engine;
using platform::FrameReport;
using platform::FrameWait;
using platform::NextFrameWait;
using platform::PacingLimits;
using platform::Task;
using platform::Time;

TEST(NextFrameWait, SleepsUntilSomethingIsDueButNeverRunsFasterThanTheFrameRate) {
  const PacingLimits limits{0.016, 0.05};
  struct Case {
    const char* what;
    FrameReport report;
    double elapsed;
    FrameWait expected;
  };
  const Case cases[] = {
      {"idle, nothing due", {}, 0.004, {0.012, 0.05}},
      {"idle, a timer due later than the bound", {false, false, false, 2.0}, 0.004, {0.012, 0.05}},
      {"idle, a timer due within the bound", {false, false, false, 0.03}, 0.004, {0.012, 0.03}},
      {"idle, a timer due before the frame ends", {false, false, false, 0.005}, 0.004, {0.012, 0.012}},
      {"idle, a timer overdue", {false, false, false, -1.0}, 0.004, {0.012, 0.012}},
      {"idle after a slow frame", {}, 0.03, {0, 0.05}},
      {"it drew: more may follow", {true, false, false, {}}, 0.004, {0.012, 0.012}},
      {"a task waits for the next frame", {false, true, false, 5.0}, 0.004, {0.012, 0.012}},
      {"a task reads the next frame", {false, false, true, {}}, 0.004, {0.012, 0.012}},
      {"busy after a slow frame", {true, false, false, {}}, 0.02, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(NextFrameWait(c.report, c.elapsed, limits), c.expected) << c.what;
}

// A simulated clock: sleeps advance it, frames take no time.
struct SimClock {
  double now = 0;
  int sleeps = 0, eventWaits = 0;
  Engine::LoopClock Hooks() {
    return {[this] { return now; },
            [this](double s) {
              now += s;
              ++sleeps;
            },
            [this](double s) {
              now += s;
              ++eventWaits;
            }};
  }
};

// Waits, notes the clock when it resumes, and ends the loop after a last wait.
class Timed : public Probe {
 public:
  std::optional<double> resumedAt;  // scaled game time
  int framesWhileWaiting = 0;
  Task WaitThenQuit(float seconds) {
    co_await platform::WaitForSeconds{seconds};
    resumedAt = Time::time();
    Engine::Quit();
  }
  Task FramesThenQuit(int frames) {
    for (int i = 0; i < frames; ++i) co_await platform::NextFrame{};
    Engine::Quit();
  }
  void Update() override {
    ++framesWhileWaiting;
    if (framesWhileWaiting > 100000) Engine::Quit();  // a spinning loop ends the test, not the run
  }
};

class IdleLoop : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadNow("loop", [](platform::Scene& s) { s.CreateObject("timed").AddComponent<Timed>(); });
    timed = scenes().FindFirst<Timed>();
  }
  Timed* timed = nullptr;
  SimClock clock;
};

TEST_F(IdleLoop, TasksWaitingForSecondsResumeOnTimeWhileTheLoopSleeps) {
  struct Case {
    float scale, wait;
    double realSeconds;
  };
  const Case cases[] = {{1, 0.5f, 0.5}, {1, 0.33f, 0.33}, {0.5f, 0.5f, 1.0}, {1, 0.01f, 0.01}, {2, 3, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " wait " << c.wait);
    Time::Reset();
    Time::SetTimeScale(c.scale);
    clock = {};
    timed->framesWhileWaiting = 0;
    timed->resumedAt.reset();
    timed->StartCoroutine(timed->WaitThenQuit(c.wait));
    const auto hooks = clock.Hooks();
    Engine::RunInteractive(&hooks);
    ASSERT_TRUE(timed->resumedAt.has_value());
    EXPECT_GE(*timed->resumedAt, c.wait);
    EXPECT_LE(*timed->resumedAt, c.wait + c.scale / 60.0 + 1e-9) << "no later than one frame";
    EXPECT_LE(clock.now, c.realSeconds + 1 / 60.0 + 1e-9);
    // Idle frames come at most every 1/60 s and at least every 50 ms while nothing is due.
    EXPECT_LE(timed->framesWhileWaiting, c.realSeconds * 60 + 2);
    EXPECT_GE(timed->framesWhileWaiting, c.realSeconds / 0.05);
    if (c.realSeconds > 0.05) {
      EXPECT_GT(clock.eventWaits, 0) << "an idle loop waits for events";
    }
    Engine::InitWithoutDevice();  // a fresh session for the next case (quit cleared)
    LoadNow("loop", [](platform::Scene& s) { s.CreateObject("timed").AddComponent<Timed>(); });
    timed = scenes().FindFirst<Timed>();
  }
}

TEST_F(IdleLoop, TasksWaitingForFramesKeepTheFrameRate) {
  timed->StartCoroutine(timed->FramesThenQuit(120));
  const auto hooks = clock.Hooks();
  Engine::RunInteractive(&hooks);
  EXPECT_EQ(timed->framesWhileWaiting, 120);
  EXPECT_NEAR(clock.now, 119 / 60.0, 1e-6) << "one frame period between frames, no idle sleeps";
  EXPECT_EQ(clock.eventWaits, 0);
}

TEST_F(IdleLoop, InputLeftForTheNextFrameIsNotSleptOn) {
  platform::Input::FeedButton(true, {10, 10});
  platform::Input::FeedButton(false, {10, 10});  // the release belongs to the frame after the press
  Engine::Step(kFrame, Engine::Redraw::WhenChanged);
  EXPECT_TRUE(Engine::lastFrame().nextFrameTasks);
  Engine::Step(kFrame, Engine::Redraw::WhenChanged);
  EXPECT_FALSE(Engine::lastFrame().nextFrameTasks);
  platform::Input::Reset();
}

}  // namespace
}  // namespace enginetest
