// Shared by the network tests: an engine without a device, a behaviour whose task awaits a
// request, and a loop that steps frames while the transfer runs, timing every frame.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "loopback.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"
#include "support/frame_run.h"

namespace nettest {

using Clock = std::chrono::steady_clock;

struct FetchResult {
  platform::HttpRequestPtr request;  // handed back by the awaitable
  bool resumed = false;
  std::thread::id thread;
  int64_t frame = -1;
};

class Fetcher : public platform::Behaviour {
 public:
  // Waits through the engine's own awaitable, or through WaitForHttp, which hands the request back.
  platform::Task Await(platform::HttpRequestPtr request, std::shared_ptr<FetchResult> out, bool typed) {
    if (typed) {
      out->request = co_await platform::WaitForHttp{std::move(request)};
    } else {
      co_await platform::WaitForRequest{request};
      out->request = request;
    }
    out->resumed = true;
    out->thread = std::this_thread::get_id();
    out->frame = platform::Time::frameCount();
  }
};

struct Outcome {
  platform::HttpRequestPtr request;
  bool resumed = false, onMainThread = false;
  int frames = 0;
  double seconds = 0, maxFrameMs = 0;
};

class NetTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr size_t kMiB = size_t{1} << 20;

  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // the TLS server writes to sockets the client closed
    // Loopback only: no proxy from the environment may route a test request elsewhere.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(v);
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::SceneManager::Get().ClearRegistrations();
    platform::Engine::InitWithoutDevice();
    platform::SceneManager::Get().Register(
        "Net", [](platform::Scene& s) { s.CreateObject("fetcher").AddComponent<Fetcher>(); });
    ReloadScene();
    // The game's limits, with a whole-request time-out short enough for a test.
    platform::HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 2000;
    platform::Http::SetLimits(limits);
    platform::Http::SetExtraCaFile("");
  }

  void TearDown() override {
    platform::Engine::Shutdown();
    EXPECT_EQ(platform::Http::inFlight(), 0u);
    platform::Http::SetLimits({});
    platform::Http::SetExtraCaFile("");
    platform::SceneManager::Get().ClearRegistrations();
  }

  // A fresh scene holding one Fetcher.
  void ReloadScene() {
    auto& scenes = platform::SceneManager::Get();
    scenes.LoadScene("Net");
    ASSERT_TRUE(scenes.ApplyPending());
    fetcher = scenes.FindByName("fetcher")->GetComponent<Fetcher>();
  }

  // Awaits `request` from a task while stepping frames, for at most `limitSeconds` of wall time.
  Outcome Await(platform::HttpRequestPtr request, bool typed = false, double limitSeconds = 10) {
    auto out = std::make_shared<FetchResult>();
    fetcher->StartCoroutine(fetcher->Await(request, out, typed));
    const testsupport::FrameRun frames =
        testsupport::StepFramesUntil([&] { return out->resumed; }, limitSeconds, kFrame);
    Outcome run;
    run.frames = frames.frames;
    run.seconds = frames.seconds;
    run.maxFrameMs = frames.maxFrameMs;
    run.resumed = out->resumed;
    run.onMainThread = out->thread == std::this_thread::get_id();
    run.request = out->request;
    return run;
  }

  // One line per case for the record: what arrived, how long it took, the slowest frame.
  static void Report(const std::string& what, const Outcome& r) {
    const auto& q = *r.request;
    std::printf(
        "[ net      ] %-34s %s status %ld, %zu bytes received, %.2f s, %d frames, slowest %.1f ms%s%s\n",
        what.c_str(), q.transportFailed() ? "FAILED" : "done", q.status(), q.bytesReceived(), r.seconds,
        r.frames, r.maxFrameMs, q.transportFailed() ? ": " : "", q.error().c_str());
  }

  // What every case checks: the task resumed on the main thread, no frame blocked, and the
  // body stayed within its cap.
  static void ExpectOrderly(const Outcome& r) {
    ASSERT_TRUE(r.resumed) << "the request never finished";
    ASSERT_TRUE(r.request);
    EXPECT_TRUE(r.request->IsDone());
    EXPECT_TRUE(r.onMainThread);
    EXPECT_LT(r.maxFrameMs, 1000.0) << "a frame blocked on the transfer";
    const auto& limits = platform::Http::limits();
    const size_t cap =
        r.request->kind() == platform::BodyKind::Image ? limits.imageBytes : limits.documentBytes;
    EXPECT_LE(r.request->body().size(), cap);
    // The write that crosses the cap is counted, never kept: one curl buffer at most.
    EXPECT_LE(r.request->bytesReceived(), cap + kCurlMaxWrite);
    if (r.request->transportFailed()) {
      EXPECT_TRUE(r.request->body().empty());
    }
  }

  bool Logged(const std::string& text) const {
    for (auto& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // curl hands the write callback at most CURL_MAX_WRITE_SIZE (16 KiB) at a time; the tests
  // do not include curl.
  static constexpr size_t kCurlMaxWrite = 16384;

 public:
  Fetcher* fetcher = nullptr;
};

}  // namespace nettest
