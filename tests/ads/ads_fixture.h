// Shared by the ads tests: an engine without a device, small test scenes holding the ads
// components, and a loopback server (tests/net) whose documents a test sets and changes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_placement.h"
#include "ads/ads_manager.h"
#include "ads/global_variables.h"
#include "net/loopback.h"
#include "platform/ads/ads_sdk.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace adstest {

inline constexpr double kFrame = 1.0 / 60;

// What the server answers on one path; changed between requests by the test.
struct Answer {
  int status = 200;
  std::string body;
  std::string type = "application/json";
};

// The test CA behind DocServer's default certificate, made once per test binary. The game
// fetches its configuration over HTTPS only, so the configuration hosts of the tests are
// HTTPS servers whose CA the game is told to trust (UseHost's default, --ca-file).
inline nettest::TestPki& SharedPki() {
  static nettest::TestPki* pki = new nettest::TestPki();  // left to the process's end
  return *pki;
}

// A loopback server answering every path from a table the test fills (404 elsewhere), and
// counting the requests per path. HTTPS with SharedPki's certificate unless made Plain.
class DocServer {
 public:
  DocServer() : DocServer(SharedPki().serverCert(), SharedPki().serverKey()) {}
  DocServer(X509* cert, EVP_PKEY* key) : DocServer(std::make_unique<nettest::LoopbackServer>(cert, key)) {}
  struct PlainHttp {};
  explicit DocServer(PlainHttp) : DocServer(std::make_unique<nettest::LoopbackServer>()) {}
  void Set(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
  }
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[path];
  }
  std::string Base() const { return server_->Url(""); }
  std::string Url(const std::string& path) const { return server_->Url(path); }

 private:
  explicit DocServer(std::unique_ptr<nettest::LoopbackServer> server) : server_(std::move(server)) {
    server_->routes().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[req.path];
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type);
    });
    server_->Start();
  }
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
  // Last, so it goes first: its handlers use the tables above until it has stopped.
  std::unique_ptr<nettest::LoopbackServer> server_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

inline std::string IconPng() { return ReadFile(std::string(COLORING_ASSET_DIR) + "/app_icon.png"); }

// A button under the ad cards: counts its clicks.
inline int underClicks = 0;

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(v);
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::ClearOpenedUrls();
    GlobalVariables::appid.reset();
    GlobalVariables::banner.reset();
    GlobalVariables::inter.reset();
    AdPlacement::Uninstall();
    underClicks = 0;
    platform::SceneManager::Get().ClearRegistrations();
    platform::Engine::InitWithoutDevice(width, height);
    platform::HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 2000;
    platform::Http::SetLimits(limits);
    UseHost("");
    RegisterTestScenes();
  }

  void TearDown() override {
    platform::Engine::Shutdown();
    platform::ads::ResetSession();
    AdPlacement::Uninstall();
    platform::Http::SetLimits({});
    platform::ApplyNetSettings({});
    platform::SceneManager::Get().ClearRegistrations();
    GlobalVariables::appid.reset();
    GlobalVariables::banner.reset();
    GlobalVariables::inter.reset();
  }

  static void UseHost(const std::string& base, const std::string& caFile = SharedPki().caPemFile()) {
    platform::NetSettings s;
    s.configHost = base;
    s.caFile = caFile;
    platform::ApplyNetSettings(s);
  }

  // "HomeScene": the configuration fetch and a banner; "MainScene": the list with its
  // interstitial offer and a full-screen button beneath everything; "PaintScene": nothing
  // but its name; "Other": an empty scene.
  static void RegisterTestScenes() {
    auto& scenes = platform::SceneManager::Get();
    scenes.Register("HomeScene", [](platform::Scene& s) {
      s.CreateObject("Config").AddComponent<GlobalVariables>();
      s.CreateObject("Banner").AddComponent<BannerManager>();
      s.CreateObject("Hide").AddComponent<HideBanner>();
    });
    scenes.Register("MainScene", [](platform::Scene& s) {
      s.CreateObject("Offer").AddComponent<InterstitialBetweenPictures>();
      s.CreateObject("Banner").AddComponent<BannerManager>();
      AddButtonUnder(s);
    });
    scenes.Register("PaintScene", [](platform::Scene& s) { AddButtonUnder(s); });
    scenes.Register("Other", [](platform::Scene& s) { AddButtonUnder(s); });
    scenes.Register("ConfigOnly",
                    [](platform::Scene& s) { s.CreateObject("Config").AddComponent<GlobalVariables>(); });
  }

  static void AddButtonUnder(platform::Scene& s) {
    platform::GameObject& ui = s.CreateObject("Canvas");
    ui.AddComponent<platform::UiCanvas>();
    ui.AddComponent<platform::GraphicRaycaster>();
    ui.AddComponent<platform::UiRect>().Stretch();
    platform::GameObject& b = ui.AddChild("Under");
    b.AddComponent<platform::UiRect>().Stretch();
    b.AddComponent<platform::Image>();
    b.AddComponent<platform::Button>().AddListener([] { ++underClicks; });
  }

  static void Load(const std::string& scene) {
    platform::SceneManager::Get().LoadScene(scene);
    platform::SceneManager::Get().ApplyPending();
  }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(kFrame);
  }

  // Steps frames until `done` or `limitSeconds` of wall time; answers `done()`.
  static bool StepUntil(const std::function<bool()>& done, double limitSeconds = 10) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limitSeconds))
        return false;
      platform::Engine::Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Steps until no transfer is in flight (and one more frame for the tasks to resume).
  static bool Settle(double limitSeconds = 10) {
    Steps(1);
    const bool ok = StepUntil([] { return platform::Http::inFlight() == 0; }, limitSeconds);
    Steps(2);
    return ok;
  }

  // A pointer press and release at `p`, one frame each.
  static void Tap(platform::Vec2 p) {
    platform::Input::FeedButton(true, p);
    Steps(1);
    platform::Input::FeedButton(false, p);
    Steps(1);
  }

  static platform::GameObject* Find(const std::string& name) {
    return platform::SceneManager::Get().FindByName(name);
  }
  static bool Shown(const std::string& name) {
    platform::GameObject* o = Find(name);
    return o && platform::IsLive(*o);
  }
  static platform::Vec2 CentreOf(const std::string& name) {
    platform::Rect r = Find(name)->GetComponent<platform::UiRect>()->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  static bool Logged(const std::string& text) {
    for (auto& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The captured lines' texts that start with one of `prefixes`, in order, without the level tag.
  static std::vector<std::string> LinesStartingWith(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : platform::Log::captured()) {
      const std::string text = line.substr(line.find("] ") == std::string::npos ? 0 : line.find("] ") + 2);
      for (const std::string& p : prefixes)
        if (text.rfind(p, 0) == 0) {
          out.push_back(text);
          break;
        }
    }
    return out;
  }

  static std::string State(platform::ads::Format f) { return platform::ads::StatusOf(f).state; }

  int width = 1280, height = 720;
};

// A house-games document with `n` games whose icons and store pages live on `server`.
inline std::string GamesDoc(const DocServer& server, int n, const std::string& store = "") {
  std::string doc = R"({"allgames":[)";
  for (int i = 0; i < n; ++i) {
    if (i) doc += ",";
    doc += R"({"Name":"Game )" + std::to_string(i) + R"(","Description":"d","IconUrl":")" +
           server.Url("/icon" + std::to_string(i) + ".png") + R"(","StoreUrl":")" +
           (store.empty() ? "https://store.example.org/game" + std::to_string(i) : store) + R"("})";
  }
  return doc + "]}";
}

inline const std::string kGamesPath = "/moregames/moregame.json";
inline const std::string kConfigPath = "/moregames/txtmanager.json";

}  // namespace adstest
