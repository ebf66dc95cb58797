// The audio objects of the game's scenes, in process, and our sound files themselves.
#include "app/audio_objects.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "shell/music_button.h"
#include "shell/music_controller.h"

using namespace platform;

namespace {

class AudioObjects : public ::testing::Test {
 protected:
  // The engine, the scene registry, the preferences and the list of played sounds are shared by
  // the whole process, so each test starts by resetting them.
  void SetUp() override {
    Log::SetQuiet(true);
    SceneManager::Get().ClearRegistrations();
    Engine::InitWithoutDevice();
    // The process number keeps test programs running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("audio-objects-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Preferences::Open(dir.string());
    // Empties the list, so that sounds from an earlier test can't show up in this one's.
    Audio::TakePlayed();
    SceneManager::Get().Register("Home", [](Scene& s) { app::AddAudioObjects(s); });
    // Both scenes add the audio objects, as any scene may be the first; the second set must not
    // become a second player.
    SceneManager::Get().Register("Paint", [](Scene& s) {
      app::AddAudioObjects(s);
      s.CreateObject("MusicButton").AddComponent<MusicButton>();
    });
  }
  // The preferences are closed before the folder that holds their file is removed.
  void TearDown() override {
    Engine::Shutdown();
    SceneManager::Get().ClearRegistrations();
    Preferences::Close();
    std::filesystem::remove_all(dir);
  }
  // LoadScene only asks for the change and ApplyPending carries it out; the one frame then lets
  // the new objects start.
  static void Load(const char* name) {
    SceneManager::Get().LoadScene(name);
    SceneManager::Get().ApplyPending();
    Engine::Step(1.0 / 60);
  }
  // Null when no scene has made the music object yet.
  static AudioSource* Music() {
    GameObject* o = SceneManager::Get().FindByName("BackgroundMusic");
    return o ? o->GetComponent<AudioSource>() : nullptr;
  }
  std::filesystem::path dir;
};

TEST_F(AudioObjects, AFirstRunPlaysTheMusicAndStoresMusicOn) {
  Load("Home");
  AudioSource* music = Music();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 1.0f);
  EXPECT_EQ(Preferences::FindInt(prefkeys::kMusicOn), 1) << "so the music button shows it on";
  ASSERT_NE(MusicController::USE, nullptr);
  EXPECT_NE(MusicController::USE->soundSource, nullptr);
  ASSERT_NE(MusicController::USE->clickSound, nullptr);
  EXPECT_EQ(MusicController::USE->clickSound->name, "click");
  ASSERT_NE(MusicController::USE->cameraSound, nullptr);
  EXPECT_EQ(MusicController::USE->cameraSound->name, "camera");
}

TEST_F(AudioObjects, MusicOffStoredPlaysItSilentlySoTurningItOnResumesIt) {
  Preferences::SetInt(prefkeys::kMusicOn, 0);
  Load("Home");
  ASSERT_NE(Music(), nullptr);
  // Music that is off is muted, not stopped, so turning it on needs only the volume.
  EXPECT_EQ(Music()->volume, 0.0f);
  EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(AudioObjects, OneMusicPlayerLivesThroughSceneLoadsAndTheButtonFindsIt) {
  Load("Home");
  AudioSource* music = Music();
  MusicController* controller = MusicController::USE;
  Load("Paint");
  Load("Home");
  Load("Paint");
  // The same object, not merely one of the same name: four loads have kept the first player and
  // controller.
  EXPECT_EQ(Music(), music);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(MusicController::USE, controller);
  EXPECT_EQ(SceneManager::Get().FindAll<MusicController>().size(), 1u);
  EXPECT_THAT(Audio::TakePlayed(), ::testing::ElementsAre("music")) << "never restarted";

  auto* button = SceneManager::Get().FindFirst<MusicButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->m_on);
  // The button works on the player that came from an earlier scene, and stores the choice as well.
  button->Toggle();
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_EQ(Preferences::FindInt(prefkeys::kMusicOn), 0);
}

// ---- the sound files ----

struct Wav {
  // The zeros stay when a file can't be read, so the checks on the format fail for a missing file.
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Copied because p may not be aligned for a 32-bit read. The bytes are taken in the machine's
// order, which is WAV's on a little-endian machine.
uint32_t U32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Walks the chunks after the 12-byte header, takes the format and the samples, and skips the
// others. Anything without the RIFF and WAVE marks gives an empty Wav.
Wav ReadWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(f), {}};
  Wav w;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(&b[at + 4]);
    // A chunk that claims more than the file holds ends the walk; what was read before it is kept.
    if (at + 8 + size > b.size()) break;
    const char* body = &b[at + 8];
    if (!std::memcmp(&b[at], "fmt ", 4) && size >= 16) {
      // Channels and bits are 16-bit fields, of which only the low byte is read; that is enough
      // for the expected 1 and 16.
      w.channels = static_cast<uint8_t>(body[2]);
      w.rate = static_cast<int>(U32(body + 4));
      w.bits = static_cast<uint8_t>(body[14]);
    } else if (!std::memcmp(&b[at], "data", 4)) {
      // Samples are taken as 16 bits each, whatever the format chunk says; the test checks the
      // bits separately.
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), body, w.samples.size() * 2);
    }
    // Chunks start at even offsets: a body of 5 bytes has one byte of padding, so the next chunk
    // is 8 + 5 + 1 = 14 bytes on.
    at += 8 + size + (size & 1);
  }
  return w;
}

std::string SoundFile(const char* relative) { return std::string(COLORING_ASSET_DIR) + "/" + relative; }

TEST(OurSounds, AreSmallMonoFilesOfTheirIntendedLengths) {
  struct Case {
    const char* file;
    double minSeconds, maxSeconds;
  };
  for (const Case& c : {Case{app::kClickSound, 0.04, 0.08}, Case{app::kCameraSound, 0.2, 0.4},
                        Case{app::kMusicLoop, 20, 40}}) {
    const Wav w = ReadWav(SoundFile(c.file));
    EXPECT_EQ(w.channels, 1) << c.file;
    EXPECT_EQ(w.rate, 22050) << c.file;
    EXPECT_EQ(w.bits, 16) << c.file;
    // Samples divided by the rate give seconds only for one channel at 22050, which the checks
    // above establish. The click's 0.04 to 0.08 s are 882 to 1764 samples.
    const double seconds = double(w.samples.size()) / 22050;
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;
  }
}

TEST(OurSounds, TheMusicLoopsWithoutAJumpAndWholeBarsLong) {
  const Wav w = ReadWav(SoundFile(app::kMusicLoop));
  // Stops here on an unreadable file: zero samples would pass the check for whole bars, and the
  // first and last sample would not exist. A bar is 2 x 22050 = 44100 samples.
  ASSERT_GT(w.samples.size(), 22050u);
  // 120 beats a minute, 4/4: a bar is 2 s.
  EXPECT_EQ(w.samples.size() % (2 * 22050), 0u);
  std::vector<int> steps;
  for (size_t i = 1; i < w.samples.size(); ++i) steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The step that 99.9 % of all steps don't exceed. For a 20 s loop, 440,999 steps give index
  // 440,558, which leaves the 440 largest out.
  const int typical = steps[steps.size() * 999 / 1000];
  // When the loop wraps, the last sample is followed by the first, so their difference is one more
  // step and mustn't stand out as a click.
  EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), typical);
}

TEST(OurSounds, OneShotsStartAndEndAtRest) {
  for (const char* file : {app::kClickSound, app::kCameraSound}) {
    const Wav w = ReadWav(SoundFile(file));
    ASSERT_FALSE(w.samples.empty()) << file;
    // 300 is about 1 % of the 16-bit range, little enough to start and stop without a click.
    EXPECT_LE(std::abs(w.samples.front()), 300) << file;
    EXPECT_LE(std::abs(w.samples.back()), 300) << file;
  }
}

}  // namespace
