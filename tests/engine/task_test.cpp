// Frame-stepped tasks: when each kind of wait resumes, and that a cancelled task's frame
// is destroyed at once and never resumed (run under ASan for the second half).
#include <gmock/gmock.h>

#include <memory>

#include "engine_fixture.h"
#include "platform/time.h"

namespace enginetest {
namespace {

using platform::GameObject;
using platform::NextFrame;
using platform::Scene;
using platform::Task;
using platform::TaskScheduler;
using platform::Time;
using platform::WaitForEndOfFrame;
using platform::WaitForRequest;
using platform::WaitForSeconds;
using ::testing::ElementsAre;

// Sets `*flag` when the coroutine frame holding it is destroyed.
struct FrameGuard {
  std::shared_ptr<bool> flag;
  ~FrameGuard() { *flag = true; }
};

class Request : public platform::Pending {
 public:
  explicit Request(std::shared_ptr<bool> done) : done_(std::move(done)) {}
  bool IsDone() const override { return *done_; }
  int answer = 0;

 private:
  std::shared_ptr<bool> done_;
};

// A behaviour whose tasks count their resumes and note them in the journal.
class Runner : public Probe {
 public:
  int steps = 0;
  // Outlive the behaviour, so a test can still read them once it is freed.
  std::shared_ptr<int> loops = std::make_shared<int>(0);
  std::shared_ptr<bool> frameGone = std::make_shared<bool>(false);

  Task Forever() {
    FrameGuard guard{frameGone};
    for (;;) {
      ++*loops;
      co_await NextFrame{};
    }
  }
  Task EndOfFrameLoop() {
    for (;;) {
      ++steps;
      co_await WaitForEndOfFrame{};
    }
  }
  // Acts on the engine from inside the task, then suspends as usual.
  Task ActThenWait(std::function<void()> act) {
    FrameGuard guard{frameGone};
    co_await NextFrame{};
    act();
    ++steps;
    co_await NextFrame{};
    ++steps;
  }
  Task NextThenEnd() {
    EngineTest::journal.push_back("task:begin");
    co_await NextFrame{};
    EngineTest::journal.push_back("task:next");
    co_await WaitForEndOfFrame{};
    EngineTest::journal.push_back("task:end");
  }
  Task Seconds(float s) {
    co_await WaitForSeconds{s};
    ++steps;
  }
  Task AwaitRequest(std::shared_ptr<const Request> req, int* answer) {
    co_await WaitForRequest{req};
    *answer = req->answer;
  }
};

class Tasks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadNow("Tasks", [](Scene& s) {
      GameObject& parent = s.CreateObject("parent");
      parent.AddChild("runner").AddComponent<Runner>();
      s.CreateObject("other").AddComponent<Runner>();
    });
    runnerObject = scenes().FindByName("runner");
    runner = runnerObject->GetComponent<Runner>();
    other = scenes().FindByName("other")->GetComponent<Runner>();
    Steps(1);
    journal.clear();
  }

 public:
  GameObject* runnerObject = nullptr;
  Runner* runner = nullptr;
  Runner* other = nullptr;
};

TEST_F(Tasks, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
  runner->onUpdate = [](Probe& p) {
    if (Time::frameCount() == 2) p.StartCoroutine(static_cast<Runner&>(p).NextThenEnd());
  };
  Steps(3);
  // Started in frame 2's Update: not resumed again in frame 2, then both waits in frame 3.
  EXPECT_THAT(journal, ElementsAre("runner:Update", "task:begin", "other:Update", "runner:LateUpdate",
                                   "other:LateUpdate",  // frame 2
                                   "runner:Update", "other:Update", "task:next", "runner:LateUpdate",
                                   "other:LateUpdate", "task:end",  // frame 3
                                   "runner:Update", "other:Update", "runner:LateUpdate", "other:LateUpdate"));
  EXPECT_EQ(TaskScheduler::Get().liveCount(), 0u);  // finished tasks are dropped
}

TEST_F(Tasks, WaitForSecondsCountsScaledTime) {
  struct Case {
    float scale, wait;
    int framesUntilResumed;  // frames of 0.25 unscaled seconds
  };
  const Case cases[] = {{1, 1, 4}, {0.5f, 1, 8}, {2, 1, 2}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " wait " << c.wait);
    Time::Reset();  // from zero, so the sums of quarter seconds are exact
    Time::SetTimeScale(c.scale);
    runner->steps = 0;
    runner->StartCoroutine(runner->Seconds(c.wait));
    int frames = 0;
    while (runner->steps == 0 && frames < 20) {
      platform::Engine::Step(0.25);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilResumed);
  }
  Time::SetTimeScale(1);
}

TEST_F(Tasks, WaitForRequestResumesOnceDoneAndKeepsTheRequestAlive) {
  auto done = std::make_shared<bool>(false);
  auto request = std::make_shared<Request>(done);
  request->answer = 99;
  std::weak_ptr<Request> watch = request;
  int answer = 0;
  runner->StartCoroutine(runner->AwaitRequest(std::move(request), &answer));
  Steps(3);
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(watch.expired());  // only the task holds it now
  *done = true;
  Steps(1);
  EXPECT_EQ(answer, 99);
  EXPECT_TRUE(watch.expired());
}

TEST_F(Tasks, ARequestAlreadyDoneDoesNotSuspend) {
  auto request = std::make_shared<Request>(std::make_shared<bool>(true));
  request->answer = 5;
  int answer = 0;
  runner->StartCoroutine(runner->AwaitRequest(request, &answer));
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(TaskScheduler::Get().liveCount(), 0u);
}

TEST_F(Tasks, CancelledTasksAreDestroyedAndNeverResumed) {
  struct Case {
    const char* name;
    std::function<void(Tasks&)> cancel;
    bool atOnce;      // else at the end of the next frame
    bool reactivate;  // the object still exists: bring it back and check the task stays gone
    size_t tasksLeft;
  };
  const Case cases[] = {
      {"destroy the object", [](Tasks& t) { t.scenes().Destroy(*t.runnerObject); }, true, false, 1},
      {"destroy the parent", [](Tasks& t) { t.scenes().Destroy(*t.runnerObject->parent()); }, true, false, 1},
      {"deactivate the object", [](Tasks& t) { t.runnerObject->SetActive(false); }, true, true, 1},
      {"deactivate the parent", [](Tasks& t) { t.runnerObject->parent()->SetActive(false); }, true, true, 1},
      {"stop all", [](Tasks& t) { t.runner->StopAllCoroutines(); }, true, true, 1},
      {"load a scene", [](Tasks& t) { t.scenes().LoadScene("Tasks"); }, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    runner->StartCoroutine(runner->Forever());
    other->StartCoroutine(other->Forever());
    Steps(2);
    std::shared_ptr<int> loops = runner->loops;
    std::shared_ptr<bool> gone = runner->frameGone;
    ASSERT_EQ(*loops, 3);
    c.cancel(*this);
    EXPECT_EQ(*gone, c.atOnce);
    Steps(3);
    EXPECT_TRUE(*gone);
    if (c.reactivate) {
      runnerObject->parent()->SetActive(true);
      runnerObject->SetActive(true);
      Steps(2);
    }
    EXPECT_EQ(*loops, c.atOnce ? 3 : 4);  // a load waits for the end of the frame
    EXPECT_EQ(TaskScheduler::Get().liveCount(), c.tasksLeft);
    TearDown();
  }
}

TEST_F(Tasks, ATaskThatEndsItsOwnBehaviourIsDestroyedAtItsNextSuspension) {
  struct Case {
    const char* name;
    std::function<void(Tasks&)> act;
    bool freesObject;
  };
  const Case cases[] = {
      {"destroys its object", [](Tasks& t) { t.scenes().Destroy(*t.runnerObject); }, true},
      {"deactivates its object", [](Tasks& t) { t.runnerObject->SetActive(false); }, false},
      {"stops its behaviour", [](Tasks& t) { t.runner->StopAllCoroutines(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::shared_ptr<bool> gone = runner->frameGone;
    runner->StartCoroutine(runner->ActThenWait([this, &c] { c.act(*this); }));
    Steps(1);
    EXPECT_TRUE(*gone);
    EXPECT_EQ(TaskScheduler::Get().liveCount(), 0u);
    if (!c.freesObject) {
      EXPECT_EQ(runner->steps, 1);  // ran to its suspension, not past it
      runnerObject->SetActive(true);
      Steps(2);
      EXPECT_EQ(runner->steps, 1);
    }
    TearDown();
  }
}

TEST_F(Tasks, ATaskWhoseObjectWasDestroyedEarlierInThePassIsNotResumed) {
  other->StartCoroutine(other->ActThenWait([this] { scenes().Destroy(*runnerObject); }));
  runner->StartCoroutine(runner->Forever());  // later in the list than its killer
  std::shared_ptr<int> loops = runner->loops;
  Steps(1);
  EXPECT_EQ(*loops, 1);  // only its first run, from StartCoroutine
  EXPECT_EQ(scenes().FindByName("runner"), nullptr);
}

TEST_F(Tasks, ATaskStartedDuringAFrameWaitsForThatFramesEnd) {
  // Started from Update, and from another task during the frame pass; both wait for
  // the end of the frame, which comes later in the same frame.
  runner->onUpdate = [](Probe& p) {
    if (Time::frameCount() == 2) p.StartCoroutine(static_cast<Runner&>(p).EndOfFrameLoop());
  };
  Runner* starter = other;
  starter->StartCoroutine(
      starter->ActThenWait([starter] { starter->StartCoroutine(starter->EndOfFrameLoop()); }));
  Steps(1);
  EXPECT_EQ(runner->steps, 2);       // its first run, then this frame's end
  EXPECT_EQ(starter->steps, 1 + 2);  // ActThenWait's own count plus the loop's first run and end
  Steps(1);
  EXPECT_EQ(runner->steps, 3);
  EXPECT_EQ(starter->steps, 2 + 3);  // ActThenWait finished, the loop ran once more
}

TEST_F(Tasks, TasksStartedDuringALoadRunInTheFirstFrame) {
  auto loops = std::make_shared<int>(0);
  LoadNow("Awake", [&](Scene& s) {
    auto& r = s.CreateObject("r").AddComponent<Runner>();
    r.loops = loops;
    r.onAwake = [](Probe& p) { p.StartCoroutine(static_cast<Runner&>(p).Forever()); };
  });
  EXPECT_EQ(*loops, 1);
  Steps(1);
  EXPECT_EQ(*loops, 2);
}

TEST_F(Tasks, AnInactiveObjectCannotStartTasks) {
  runnerObject->SetActive(false);
  runner->StartCoroutine(runner->Forever());
  EXPECT_EQ(*runner->loops, 0);
  EXPECT_EQ(TaskScheduler::Get().liveCount(), 0u);
  EXPECT_TRUE(Logged("Coroutine couldn't be started because the game object 'runner' is inactive"));
}

}  // namespace
}  // namespace enginetest
