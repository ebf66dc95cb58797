// Storage figures for one 1024 x 576 RGBA picture (2,359,296 bytes, 3,145,728 base64
// characters): the codec both ways, a durable save beside 30 other pictures, and loading
// one back. The save runs in a folder under $TMPDIR (else /tmp): point TMPDIR at the disk
// you mean to measure, since fsync on a RAM disk costs nothing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preference_keys.h"
#include "platform/preferences.h"

namespace {

using platform::PageBuffer;
using platform::Preferences;

constexpr size_t kPictureBytes = 1024 * 576 * 4;
constexpr int kOtherPictures = 30;

PageBuffer NoisePicture(unsigned seed) {
  PageBuffer picture(kPictureBytes);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < kPictureBytes; i += 4) {
    uint32_t v = rng();
    std::memcpy(picture.data() + i, &v, 4);
  }
  return picture;
}

void BM_Base64Encode(benchmark::State& state) {
  PageBuffer picture = NoisePicture(1);
  for (auto _ : state) {
    std::string text = platform::Base64Encode(picture.data(), picture.size());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);

void BM_Base64Decode(benchmark::State& state) {
  PageBuffer picture = NoisePicture(2);
  std::string text = platform::Base64Encode(picture.data(), picture.size());
  for (auto _ : state) {
    auto bytes = platform::Base64Decode(text);
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

// A store in a fresh temporary folder holding 30 pictures, removed afterwards. `encoding`
// names the text encoding of the new file, as another program may have made it.
class PictureStore {
 public:
  explicit PictureStore(int pageSize, const char* encoding = "UTF-8") {
    std::string pattern = (std::filesystem::temp_directory_path() / "coloring-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    platform::Log::SetQuiet(true);
    sqlite3* db = nullptr;
    if (!dir_.empty() && sqlite3_open((dir_ + "/preferences.db").c_str(), &db) == SQLITE_OK)
      sqlite3_exec(db,
                   (std::string("PRAGMA encoding='") + encoding +
                    "'; CREATE TABLE preferences(key TEXT PRIMARY KEY, value)")
                       .c_str(),
                   nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Preferences::Open(dir_, pageSize);
    for (int i = 0; i < kOtherPictures; ++i) {
      PageBuffer picture = NoisePicture(100 + i);
      Preferences::SetString(platform::prefkeys::PictureKey(i),
                             platform::Base64Encode(picture.data(), picture.size()));
      Preferences::Save();
    }
  }
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;
  ~PictureStore() {
    Preferences::Close();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return !dir_.empty() && Preferences::persistent(); }

 private:
  std::string dir_;
};

// One picture saved the way the game does it: the value written, then Save() (a durable
// commit). Arg: page size of the new file. Real time: the cost is mostly waiting on fsync.
void BM_PreferencesSave(benchmark::State& state) {
  PictureStore store(static_cast<int>(state.range(0)));
  if (!store.ok()) {
    state.SkipWithError("cannot open a store in the temp folder");
    return;
  }
  // Two different pictures in turn: SQLite skips overflow pages whose bytes did not
  // change, so saving a nearly equal value again would measure almost nothing.
  std::string texts[2];
  for (unsigned i = 0; i < 2; ++i) {
    PageBuffer picture = NoisePicture(7 + i);
    texts[i] = platform::Base64Encode(picture.data(), picture.size());
  }
  const std::string key = std::string(platform::prefkeys::kUnchosenPicture.name);
  size_t n = 0;
  for (auto _ : state) {
    // The game hands over a freshly encoded text it no longer needs (SaveImage passes
    // Base64Encode's result): a copy made outside the timing, moved in.
    state.PauseTiming();
    std::string text = texts[n++ % 2];
    state.ResumeTiming();
    Preferences::SetString(key, std::move(text));
    Preferences::Save();
  }
}
BENCHMARK(BM_PreferencesSave)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Loading one stored picture back: the value read, then decoded.
void BM_PreferencesLoad(benchmark::State& state) {
  PictureStore store(Preferences::kDefaultPageSize);
  if (!store.ok()) {
    state.SkipWithError("cannot open a store in the temp folder");
    return;
  }
  const std::string key = platform::prefkeys::PictureKey(kOtherPictures / 2);
  for (auto _ : state) {
    auto text = Preferences::FindString(key);
    auto bytes = platform::Base64Decode(text.value_or(""));
    if (!bytes || bytes->size() != kPictureBytes) state.SkipWithError("stored picture is missing");
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PreferencesLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading one stored picture the way the canvas does: read piece by piece and decoded
// straight into the picture's memory. Arg: 0 a UTF-8 store, 1 a UTF-16le one.
void BM_PreferencesReadPicture(benchmark::State& state) {
  PictureStore store(Preferences::kDefaultPageSize, state.range(0) ? "UTF-16le" : "UTF-8");
  if (!store.ok()) {
    state.SkipWithError("cannot open a store in the temp folder");
    return;
  }
  const std::string key = platform::prefkeys::PictureKey(kOtherPictures / 2);
  PageBuffer picture = PageBuffer::Uninitialized(kPictureBytes);
  for (auto _ : state) {
    auto read =
        Preferences::ReadBase64(key, [&](size_t n) { return n == kPictureBytes ? picture.data() : nullptr; });
    if (read != Preferences::Base64Read::Done) state.SkipWithError("stored picture is missing");
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_PreferencesReadPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
