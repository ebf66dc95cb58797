// The picture list's figures, in its own binary (loading "MainScene" would destroy the
// painting scene that coloring_bench's canvas benchmarks share): the carousel's first visit
// with 20 stored pictures measured to its first frame, and later visits served from the
// thumbnail cache. The store lives in a folder under $TMPDIR (else /tmp).
//
// Cold: the first visit of the process, as a player meets it (built-in line art, the
// player's five PNG files, the icons, fonts and sounds, and the thumbnails read for the first
// time). FirstVisit: every thumbnail decoded again (the cache emptied before each visit).
// LaterVisit: from the cache, only the picture opened last decoded again. The list shows the
// current item and its neighbours in its first frame and the others over the next frames.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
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

// After the timed visits: the other thumbnails follow over the next frames; then every item
// must show its stored picture.
void Check(benchmark::State& state) {
  for (int i = 0; i < 20; ++i) Engine::Step(1.0 / 60);
  auto* list = SceneManager::Get().FindFirst<ScrollListManager>();
  int shown = 0;
  for (size_t i = 0; list && i < list->gameObject().childCount(); ++i)
    shown += list->gameObject().GetChild(i)->GetComponent<Image>()->sprite != nullptr;
  if (shown != 20) state.SkipWithError("the list does not show 20 stored pictures");
}

void BM_MainSceneColdStart(benchmark::State& state) {
  for (auto _ : state) {
    PrepareOnce();
    // Timed from here: nothing of the list has been read in this process yet.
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

}  // namespace
