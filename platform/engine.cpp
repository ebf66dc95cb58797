#include "platform/engine.h"

#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/png_write_queue.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace platform {
namespace {

Device* currentDevice = nullptr;
std::unique_ptr<Device> ownedDevice;
bool quitFlag = false;
bool stepping = false;
FrameReport lastReport;

// Behaviours of the loaded objects at the moment of the call. Passes walk such a copy, so
// objects created by a callback wait for the next pass and destroyed ones are only
// skipped: freeing happens at the end of the frame (CollectDestroyed), never during a pass.
std::vector<Behaviour*> Snapshot() {
  std::vector<Behaviour*> out;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (o.destroyed()) return;
    for (auto& c : o.components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  });
  return out;
}

bool Runs(const Behaviour& b) { return !b.gameObject().destroyed() && b.gameObject().activeInHierarchy(); }

template <class F>
void Call(Behaviour& b, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + b.gameObject().name + "' threw: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of '" + b.gameObject().name + "' threw an unknown exception");
  }
}

void StartOnce(Behaviour& b) {
  b.started = true;  // first, so a Start that re-enters the engine cannot run it twice
  Call(b, "Start", [&] { b.Start(); });
}

void StartPass() {
  for (Behaviour* b : Snapshot())
    if (!b->started && Runs(*b)) StartOnce(*b);
}

void UpdatePass() {
  for (Behaviour* b : Snapshot()) {
    if (!Runs(*b)) continue;
    // Created after the Start pass (by a Start or a button click) but before this pass.
    if (!b->started) StartOnce(*b);
    if (Runs(*b)) Call(*b, "Update", [&] { b->Update(); });
  }
}

void LateUpdatePass() {
  for (Behaviour* b : Snapshot())
    if (b->started && Runs(*b)) Call(*b, "LateUpdate", [&] { b->LateUpdate(); });
}

FrameReport Report(bool drew) {
  const TaskScheduler::Demand demand = TaskScheduler::Get().Pending();
  FrameReport r;
  r.drew = drew;
  // Input fed but not yet taken (a release that came in the press's frame) is the next
  // frame's, whether or not another event arrives.
  r.nextFrameTasks = demand.nextFrame || Input::queuedCount() > 0;
  r.endOfFrameTasks = demand.endOfFrame;
  if (demand.hasTimed && Time::timeScale() > 0)
    r.secondsUntilTask = (demand.firstResumeAt - Time::time()) / Time::timeScale();
  return r;
}

void FreshSession() {
  Engine::Shutdown();
  quitFlag = false;
  Time::Reset();
  Input::Reset();
  lastReport = {};
  UiEvents::Reset();
}

}  // namespace

Device* CurrentDevice() { return currentDevice; }
void SetCurrentDevice(Device* device) { currentDevice = device; }

bool Engine::Init(bool headless, const DeviceConfig& config) {
  FreshSession();
  ownedDevice = headless ? CreateHeadlessDevice(config) : CreateSdlDevice(config);
  if (!ownedDevice) return false;  // the back end logged why
  SetCurrentDevice(ownedDevice.get());
  return true;
}

void Engine::InitWithoutDevice(int width, int height) {
  FreshSession();
  Screen::SetSize(width, height);
}

void Engine::Shutdown() {
  SceneManager::Get().Reset();
  TaskScheduler::Get().CancelAll();
  Audio::Shutdown();  // after the objects, whose sources stop their voices as they go
  Http::Shutdown();
  PngWriteQueue::Shared().Shutdown();  // a capture still being written is finished first
  SetCurrentDevice(nullptr);
  ownedDevice.reset();
}

void Device::WaitForEvents(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool Engine::Step(double delta, Redraw redraw) {
  if (stepping) {
    Log::Error("Engine::Step called during a frame; ignored");
    return !quitFlag;
  }
  stepping = true;
  SceneManager& scenes = SceneManager::Get();
  TaskScheduler& tasks = TaskScheduler::Get();
  tasks.BeginFrame();

  bool closed = false;
  if (Device* d = CurrentDevice()) Log::Guarded("PollEvents", [&] { closed = !d->PollEvents(); });
  if (closed && !quitFlag) {
    quitFlag = true;
    for (Behaviour* b : Snapshot())
      if (Runs(*b)) Call(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  }
  Input::BeginFrame();
  Time::Advance(delta);

  StartPass();
  Log::Guarded("UiEvents::Process", [] { UiEvents::Process(); });
  UpdatePass();
  Log::Guarded("Http::Poll", [] { Http::Poll(); });  // finished requests resume their tasks below
  tasks.ResumeFrameTasks();
  LateUpdatePass();
  Audio::Update();
  // A save that found the store locked (another copy of the game saving) is tried again.
  Log::Guarded("Preferences", [] { Preferences::RetryDeferredSave(Time::unscaledTime()); });

  Device* device = CurrentDevice();
  bool draw = device != nullptr;
  if (draw && redraw == Redraw::WhenChanged && !tasks.Pending().endOfFrame)
    Log::Guarded("NeedsRender", [&] { draw = device->NeedsRender(); });
  if (draw) Log::Guarded("Render", [&] { device->Render(); });
  tasks.ResumeEndOfFrame();
  if (draw) Log::Guarded("Present", [&] { device->Present(); });

  scenes.CollectDestroyed();
  scenes.ApplyPending();
  lastReport = Report(draw);
  stepping = false;
  return !quitFlag;
}

FrameReport Engine::lastFrame() { return lastReport; }

bool Engine::inFrame() { return stepping; }
void Engine::Quit() { quitFlag = true; }
bool Engine::quitRequested() { return quitFlag; }
Device* Engine::device() { return CurrentDevice(); }

}  // namespace platform
