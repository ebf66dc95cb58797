// Shared by the engine tests: a fresh engine without a device, a quiet log, and a
// behaviour that writes its callbacks into one shared journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::SceneManager::Get().ClearRegistrations();
    platform::Engine::InitWithoutDevice();
    journal.clear();
  }
  void TearDown() override {
    platform::Engine::Shutdown();
    // Every task ends with its behaviour: nothing may survive the objects.
    EXPECT_EQ(platform::TaskScheduler::Get().liveCount(), 0u);
    platform::SceneManager::Get().ClearRegistrations();
  }

  // Registers `builder` as scene `name` and loads it at once, as before the first frame.
  void LoadNow(const std::string& name, platform::SceneBuilder builder) {
    scenes().Register(name, std::move(builder));
    scenes().LoadScene(name);
    ASSERT_TRUE(scenes().ApplyPending());
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(kFrame);
  }

  bool Logged(const std::string& text) const {
    for (auto& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 public:
  static platform::SceneManager& scenes() { return platform::SceneManager::Get(); }
  static inline std::vector<std::string> journal;
};

// Writes "<object>:<Callback>" into the journal; hooks let a test act from inside a callback.
class Probe : public platform::Behaviour {
 public:
  std::function<void(Probe&)> onAwake, onStart, onUpdate, onLateUpdate;

  void Awake() override { Note("Awake", onAwake); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void LateUpdate() override { Note("LateUpdate", onLateUpdate); }

 private:
  void Note(const char* what, const std::function<void(Probe&)>& hook) {
    EngineTest::journal.push_back(gameObject().name + ":" + what);
    if (hook) hook(*this);
  }
};

}  // namespace enginetest
