// The picture list's figures, in its own binary (loading "MainScene" would destroy the
// painting scene that coloring_bench's canvas benchmarks share): the carousel's first visit
// with 20 stored pictures measured to its first frame, and later visits served from the
// thumbnail cache. The store lives in a folder under $TMPDIR (else /tmp).
//
// Cold: the first visit of the process the player's way, after the splash and the home
// screen (the splash reads the line art and the player's five PNG files while it shows; the
// thumbnails are read for the first time). Without the splash (the driver's `scene MainScene`
// first) the line art is read on the visit: about 130 ms for ours and 9 ms a file of the
// player's, on top. FirstVisit: every thumbnail decoded again (the cache emptied before each visit).
// LaterVisit: from the cache, only the picture opened last decoded again. The list shows the
// current item and its neighbours in its first frame and the others over the next frames.
//
// Of the 20 items, those within ScrollListManager::kNearItems of the current one hold their
// thumbnails (the others are off the screen).
//
// PlayerPictures/H/S: the first visit of the list with H player's PNG files that declare
// 4096 x 4096 (a few hundred KB each: white with a grid of lines) and S of 640 x 480, one of
// the large ones stored painted, on a 1920 x 1080 screen: the time to the list's first frame,
// and the resident memory (/proc/self/statm) before it, after that frame, once the
// thumbnails near the view have been made (120 frames later), and at its peak over the visit.
// Static caches outlive a benchmark, so run each case in a process of its own:
//   selection_bench --benchmark_filter='PlayerPictures/500/0/'
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/assets.h"
#include "app/picture_list.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preference_keys.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "selection/scroll_list_manager.h"

using namespace platform;

namespace {

constexpr int kPlayerPictures = 5;  // with our 12 pictures and 3 sheets: 20 items

// A PNG file's size from its header (signature, then the IHDR chunk: width, height big-endian),
// so that setting up the store decodes no picture before the cold visit.
std::pair<int, int> PngSize(const std::string& path) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes || bytes->size() < 24) std::abort();
  auto be32 = [&](size_t at) {
    return int((*bytes)[at]) << 24 | int((*bytes)[at + 1]) << 16 | int((*bytes)[at + 2]) << 8 |
           int((*bytes)[at + 3]);
  };
  return {be32(16), be32(20)};
}

// A store with a painted picture for every item of the list, and the player's files.
void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetQuiet(true);
  std::string pattern = (std::filesystem::temp_directory_path() / "coloring-list-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  Files::SetDataDir(pattern);
  std::filesystem::create_directories(pattern + "/pictures");
  std::mt19937 rng(7);
  std::vector<uint8_t> art(1024 * 576 * 4, 255);
  for (size_t i = 0; i < art.size(); i += 4 * 97) art[i] = art[i + 1] = art[i + 2] = 0;  // a few dark dots
  for (int i = 0; i < kPlayerPictures; ++i)
    WritePng(pattern + "/pictures/mine" + std::to_string(i) + ".png", art.data(), 1024, 576, true);
  Preferences::Open(pattern);
  if (!Engine::Init(true, DeviceConfig{})) std::abort();
  app::RegisterScenes();
  // Our pictures at their line art's size, the sheets and the player's at 1024 x 576.
  std::vector<std::pair<std::string, std::pair<int, int>>> stored;
  int index = 0;
  for (const std::string& file : app::PictureFiles())
    stored.push_back({prefkeys::PictureKey(index++), PngSize(COLORING_ASSET_DIR "/" + file)});
  for (int i = 0; i < app::kBlankSheets; ++i) stored.push_back({prefkeys::PictureKey(index++), {1024, 576}});
  for (int i = 0; i < kPlayerPictures; ++i)
    stored.push_back({prefkeys::PictureFileKey("mine" + std::to_string(i) + ".png"), {1024, 576}});
  for (const auto& [key, size] : stored) {
    PageBuffer picture(size_t(size.first) * size.second * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
      const uint32_t v = rng() | 0xFF000000u;
      std::memcpy(picture.data() + i, &v, 4);
    }
    Preferences::SetString(key, Base64Encode(picture.data(), picture.size()));
  }
  Preferences::Save();
  ColoringBookManager::ID = "ColoringList3";  // the picture opened last
}

// Loads "MainScene" and runs its first frame.
void Visit() {
  SceneManager::Get().LoadScene("MainScene");
  SceneManager::Get().ApplyPending();
  Engine::Step(1.0 / 60);
}

void Leave() {
  SceneManager::Get().LoadScene("PaintScene");
  SceneManager::Get().ApplyPending();
}

// After the timed visits: the other thumbnails near the current item follow over the next
// frames; then each item within ScrollListManager::kNearItems of it must show its stored picture.
void Check(benchmark::State& state) {
  for (int i = 0; i < 20; ++i) Engine::Step(1.0 / 60);
  auto* list = SceneManager::Get().FindFirst<ScrollListManager>();
  int shown = 0, near = 0;
  for (size_t i = 0; list && i < list->gameObject().childCount(); ++i)
    if (std::abs(static_cast<int>(i) - list->currentCharacter) <= ScrollListManager::kNearItems) {
      ++near;
      shown += list->gameObject().GetChild(i)->GetComponent<Image>()->sprite != nullptr;
    }
  if (near == 0 || shown != near)
    state.SkipWithError("the items near the current one do not show their pictures");
}

void BM_MainSceneColdStart(benchmark::State& state) {
  for (auto _ : state) {
    PrepareOnce();
    // The player's way in: the splash (which reads the line art while it shows), then the
    // home screen; nothing of the list's thumbnails has been read in this process yet.
    SceneManager::Get().LoadScene(app::kFirstScene);
    SceneManager::Get().ApplyPending();
    for (int i = 0; i < 4 * 60 && SceneManager::Get().activeName() != "HomeScene"; ++i)
      Engine::Step(1.0 / 60);
    for (int i = 0; i < 30; ++i) Engine::Step(1.0 / 60);
    const auto start = std::chrono::steady_clock::now();
    Visit();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Check(state);
}
BENCHMARK(BM_MainSceneColdStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MainSceneFirstVisit(benchmark::State& state) {
  PrepareOnce();
  for (auto _ : state) {
    state.PauseTiming();
    Leave();
    ScrollListManager::allTexturesDic.clear();
    state.ResumeTiming();
    Visit();
  }
  Check(state);
}
BENCHMARK(BM_MainSceneFirstVisit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainSceneLaterVisit(benchmark::State& state) {
  PrepareOnce();
  Visit();  // fills the cache
  for (auto _ : state) {
    state.PauseTiming();
    Leave();
    state.ResumeTiming();
    Visit();
  }
  Check(state);
}
BENCHMARK(BM_MainSceneLaterVisit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of the process in bytes (/proc/self/statm, second field).
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The peak resident memory since the last ResetPeak (VmHWM of /proc/self/status).
double PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// H large and S small player's pictures in a data folder of their own, the first large one
// stored painted and opened last (the list opens on it).
std::string PreparePlayers(int huge, int small) {
  static bool engine = false;
  if (!engine) {
    engine = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetQuiet(true);
    if (!Engine::Init(true, DeviceConfig{1920, 1080})) std::abort();
    app::RegisterScenes();
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "coloring-players-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  const std::string folder = pattern + "/pictures";
  std::filesystem::create_directories(folder);
  Files::SetDataDir(pattern);
  Preferences::Open(pattern);
  const std::string tag = std::to_string(huge) + "-" + std::to_string(small) + "-";
  auto master = [&](int w, int h, int step, const std::string& path) {
    PageBuffer art(size_t(w) * h * 4);
    std::memset(art.data(), 255, art.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x % step < 3 || y % step < 3) std::memset(art.data() + (size_t(y) * w + x) * 4, 0, 3);
    if (!WritePng(path, art.data(), w, h, true, 6)) std::abort();
  };
  const std::string bigFile = pattern + "/big.png", smallFile = pattern + "/small.png";
  master(4096, 4096, 512, bigFile);
  master(640, 480, 80, smallFile);
  char name[64];
  for (int i = 0; i < huge; ++i) {
    std::snprintf(name, sizeof name, "/%sbig-%03d.png", tag.c_str(), i);
    std::filesystem::copy_file(bigFile, folder + name);
  }
  for (int i = 0; i < small; ++i) {
    std::snprintf(name, sizeof name, "/%ssmall-%03d.png", tag.c_str(), i);
    std::filesystem::copy_file(smallFile, folder + name);
  }
  std::snprintf(name, sizeof name, "%sbig-%03d.png", tag.c_str(), 0);
  const std::string key = huge > 0 ? prefkeys::PictureFileKey(name) : prefkeys::PictureKey(0);
  if (huge > 0) {
    PageBuffer painted(size_t(4096) * 4096 * 4);
    for (size_t i = 0; i < painted.size(); i += 4) {
      const uint32_t v = (i / 4 % 4096 < 2048 ? 0xFF2040E0u : 0xFF20E040u);
      std::memcpy(painted.data() + i, &v, 4);
    }
    Preferences::SetString(key, Base64Encode(painted.data(), painted.size()));
    Preferences::Save();
  }
  ColoringBookManager::ID = key;
  ScrollListManager::allTexturesDic.clear();
  SceneManager::Get().LoadScene("HomeScene");
  SceneManager::Get().ApplyPending();
  for (int i = 0; i < 10; ++i) Engine::Step(1.0 / 60);
  return pattern;
}

void BM_PlayerPictures(benchmark::State& state) {
  const int huge = static_cast<int>(state.range(0)), small = static_cast<int>(state.range(1));
  const std::string folder = PreparePlayers(huge, small);
  double before = 0, afterVisit = 0, settled = 0, peak = 0;
  for (auto _ : state) {
    before = ResidentBytes();
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    Visit();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    afterVisit = ResidentBytes();
    for (int i = 0; i < 120; ++i) Engine::Step(1.0 / 60);
    settled = ResidentBytes();
    peak = PeakResidentBytes();
  }
  constexpr double kMB = 1 << 20;
  state.counters["rss_before_MB"] = before / kMB;
  state.counters["rss_first_frame_MB"] = afterVisit / kMB;
  state.counters["rss_settled_MB"] = settled / kMB;
  state.counters["rss_peak_MB"] = peak / kMB;
  auto* list = SceneManager::Get().FindFirst<ScrollListManager>();
  const size_t items = list ? list->gameObject().childCount() : 0;
  if (items != size_t(12 + app::kBlankSheets + huge + small))
    state.SkipWithError("not every picture is listed");
  state.counters["items"] = static_cast<double>(items);
  SceneManager::Get().LoadScene("HomeScene");
  SceneManager::Get().ApplyPending();
  Preferences::Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerPictures)
    ->Args({16, 0})
    ->Args({16, 484})
    ->Args({500, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
