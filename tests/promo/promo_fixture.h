// Shared by the promotion tests: an engine without a device, the network settings pointed
// at loopback servers, small scenes holding a MoreGame list and a MoreGames panel, and a
// frame loop that times every frame while the transfers run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "promo/more_game.h"
#include "promo/more_games.h"
#include "promo_server.h"
#include "support/frame_run.h"

namespace promotest {

using Clock = std::chrono::steady_clock;

using testsupport::FrameRun;

class PromoTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // the TLS server writes to sockets the client closed
    // Loopback only: no proxy from the environment may route a test request elsewhere.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(v);
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::ClearOpenedUrls();
    platform::SceneManager::Get().ClearRegistrations();
    platform::Engine::InitWithoutDevice();
    // The game's caps, with time-outs short enough that the slow cases take about a second.
    platform::HttpLimits limits;
    limits.connectTimeoutMs = 1500;
    limits.totalTimeoutMs = 1500;
    platform::Http::SetLimits(limits);
    UseHosts("", "");
  }

  void TearDown() override {
    platform::Engine::Shutdown();
    EXPECT_EQ(platform::Http::inFlight(), 0u);
    EXPECT_EQ(platform::TaskScheduler::Get().liveCount(), 0u);
    platform::Http::SetLimits({});
    platform::ApplyNetSettings({});
    platform::ClearOpenedUrls();
    platform::SceneManager::Get().ClearRegistrations();
  }

  static void UseHosts(const std::string& config, const std::string& promo, const std::string& caFile = "") {
    platform::ApplyNetSettings({config, promo, caFile});
  }
  // "http://127.0.0.1:PORT" of a server.
  static std::string Host(const PromoServer& s) { return s.Url(""); }

  // Steps frames until `done` answers true, for at most `limitSeconds` of wall time.
  FrameRun RunUntil(const std::function<bool()>& done, double limitSeconds = 10) {
    return testsupport::StepFramesUntil(done, limitSeconds, kFrame);
  }

  // What every run checks: it ended, and no frame waited on a transfer.
  static void ExpectOrderly(const FrameRun& r) {
    EXPECT_TRUE(r.finished) << "the run did not end";
    EXPECT_LT(r.maxFrameMs, 500.0) << "a frame blocked on a transfer";
  }

  static void Report(const std::string& what, const FrameRun& r, size_t bytesSent) {
    std::printf("[ promo    ] %-40s %zu bytes sent, %.2f s, %d frames, slowest %.1f ms\n", what.c_str(),
                bytesSent, r.seconds, r.frames, r.maxFrameMs);
  }

  static bool Logged(const std::string& text) {
    for (auto& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  static std::vector<std::string> InfoLines() {
    std::vector<std::string> out;
    for (auto& line : platform::Log::captured())
      if (line.starts_with("[info] ")) out.push_back(line.substr(7));
    return out;
  }

  static platform::SceneManager& scenes() { return platform::SceneManager::Get(); }
  static void Load(const std::string& name, platform::SceneBuilder builder) {
    scenes().Register(name, std::move(builder));
    scenes().LoadScene(name);
    ASSERT_TRUE(scenes().ApplyPending());
  }
};

// A list: "List" holding a MoreGame whose template "MoreGameItem" is its first child, with
// an icon, a name and a description, and a default icon of its own.
struct ListScene {
  platform::SpritePtr defaultIcon, templateIcon;
  ListScene();
  void operator()(platform::Scene& scene) const;
};

// A panel of `slots` slots "MoreGamesSlot0".., each a RawImage showing a scene texture and
// a Text reading "Slot N"; `preset` goes into `game` before the component starts.
struct PanelScene {
  int slots = 4;
  MoreGames::GameList preset;
  platform::TexturePtr sceneIcon;
  explicit PanelScene(int slotCount = 4);
  void operator()(platform::Scene& scene) const;
};

inline MoreGame& List() { return *platform::SceneManager::Get().FindFirst<MoreGame>(); }
inline MoreGames& Panel() { return *platform::SceneManager::Get().FindFirst<MoreGames>(); }

}  // namespace promotest
