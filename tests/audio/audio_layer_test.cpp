// The platform audio layer: clips, sources, the listener volume, the record of what played,
// with the dummy sound device and with no device at all.
#include <gmock/gmock.h>

#include <cstdlib>

#include "audio_fixture.h"

namespace audiotest {
namespace {

using platform::Audio;
using platform::AudioClipPtr;
using platform::AudioListener;
using platform::AudioSource;
using platform::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests run in an empty scene called Room, put audio sources in it and read the effect back
// through the layer's own bookkeeping: the number of sounding voices, the names of what started,
// and the captured log. Sounds end in real time, so tests that wait for an end run frames through
// WaitFor with a time limit. Tests that count voices use clips long enough to be still sounding
// when counted. SilentAudio goes through the same steps with a driver name that cannot be opened.
class AudioLayer : public AudioTest {
 protected:
  // Makes a new object in the active scene at each call, so a scene must be loaded first. The
  // reference is good only as long as that object lives.
  AudioSource& Source(const std::string& name = "speaker") {
    return scenes().active()->CreateObject(name).AddComponent<AudioSource>();
  }
  void SetUp() override {
    AudioTest::SetUp();
    LoadNow("Room", [](platform::Scene&) {});
  }
};

TEST_F(AudioLayer, ALoadedClipKnowsItsNameAndLength) {
  AudioClipPtr clip = platform::LoadAudioClip(Wav("knock", 0.5));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(Audio::deviceOpen()) << "the dummy driver opens";
  EXPECT_EQ(clip->name, "knock");
  EXPECT_NEAR(clip->length(), 0.5, 0.01);
}

TEST_F(AudioLayer, MissingAndBrokenFilesAnswerNullAndLogOneLine) {
  // The file exists and begins like a WAV, so this covers a failure in reading the content, while
  // the absent file covers a failure to open.
  std::ofstream(dir / "broken.wav") << "RIFF but nothing after it";
  for (const std::string& path : {(dir / "absent.wav").string(), (dir / "broken.wav").string()}) {
    // Cleared for each path, so the count of one line belongs to this load alone.
    platform::Log::ClearCaptured();
    EXPECT_EQ(platform::LoadAudioClip(path), nullptr) << path;
    ASSERT_EQ(platform::Log::captured().size(), 1u) << path;
    EXPECT_NE(platform::Log::captured()[0].find(path), std::string::npos);
  }
}

TEST_F(AudioLayer, PlayLoopsUntilStopAndAShortClipEndsByItself) {
  AudioSource& music = Source("music");
  music.clip = platform::LoadAudioClip(Wav("tune", 0.2));
  music.loop = true;
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  // The clip lasts 0.2 s and the wait 0.5 s, so the sound must pass its own end twice. WaitFor
  // answering false means that it never stopped.
  EXPECT_FALSE(WaitFor([&] { return !music.isPlaying(); }, 0.5)) << "a looping clip plays on";
  music.Stop();
  EXPECT_FALSE(music.isPlaying());

  // The same clip is started again after Stop, now without the loop, and must end within WaitFor's
  // default of 3 seconds.
  music.loop = false;
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(WaitFor([&] { return !music.isPlaying(); }));
}

TEST_F(AudioLayer, OneShotsOverlapAndLeaveThePlayVoiceAlone) {
  AudioSource& source = Source();
  AudioClipPtr click = platform::LoadAudioClip(Wav("click", 1));
  source.clip = platform::LoadAudioClip(Wav("tune", 1));
  source.Play();
  source.PlayOneShot(click);
  source.PlayOneShot(click);
  // One voice for Play and two for the one-shots, which neither replace each other nor the Play
  // voice.
  EXPECT_EQ(Audio::voicesSounding(), 3);
  EXPECT_TRUE(source.isPlaying());
  source.PlayOneShot(nullptr);  // nothing to play
  EXPECT_EQ(Audio::voicesSounding(), 3);
  // Stop ends the one-shots of the source too, not just the Play voice: the count goes from 3 to
  // 0.
  source.Stop();
  EXPECT_EQ(Audio::voicesSounding(), 0);
}

TEST_F(AudioLayer, PlayWithoutAClipPlaysNothing) {
  AudioSource& source = Source();
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_THAT(Audio::TakePlayed(), IsEmpty());
}

TEST_F(AudioLayer, WhenEveryVoiceIsBusyASoundIsDroppedAndLoggedOnce) {
  AudioSource& source = Source();
  AudioClipPtr click = platform::LoadAudioClip(Wav("click", 2));
  platform::Log::ClearCaptured();
  // No clip of 2 s ends during this loop, so 24 of the 40 calls get a voice and the other 16 are
  // dropped, with one log line for all of them.
  for (int i = 0; i < 40; ++i) source.PlayOneShot(click);
  EXPECT_EQ(Audio::voicesSounding(), 24);
  EXPECT_EQ(platform::Log::captured().size(), 1u);
}

TEST_F(AudioLayer, DestroyingASourceStopsItsSoundsAndReleasesTheClip) {
  AudioSource& source = Source();
  AudioClipPtr clip = platform::LoadAudioClip(Wav("tune", 2));
  // A weak pointer sees whether the clip is alive without keeping it alive.
  std::weak_ptr<platform::AudioClip> watch = clip;
  source.PlayOneShot(clip);
  // The source's clip field was never set, so after this reset the playing one-shot is what holds
  // the clip.
  clip.reset();
  EXPECT_FALSE(watch.expired()) << "a playing one-shot keeps its clip";
  scenes().Destroy(source.gameObject());
  // A frame runs between Destroy and the checks, so the sounds have to be gone by the end of that
  // frame, not at the call itself.
  Steps(1);
  EXPECT_EQ(Audio::voicesSounding(), 0);
  EXPECT_TRUE(watch.expired());
}

TEST_F(AudioLayer, TheRecordListsWhatStartedSinceTheLastAskAndIsBounded) {
  AudioSource& source = Source();
  source.clip = platform::MakeSilentClip("music", 5);
  source.Play();
  source.PlayOneShot(platform::MakeSilentClip("click", 0.01));
  EXPECT_THAT(Audio::TakePlayed(), ElementsAre("music", "click"));
  EXPECT_THAT(Audio::TakePlayed(), IsEmpty());

  AudioClipPtr tick = platform::MakeSilentClip("tick", 0);
  // Ten more starts than the record keeps, so the size below shows the bound at work rather than
  // the number of calls.
  for (size_t i = 0; i < Audio::kPlayedKeep + 10; ++i) source.PlayOneShot(tick);
  EXPECT_EQ(Audio::TakePlayed().size(), Audio::kPlayedKeep);
}

TEST_F(AudioLayer, TheListenerVolumeIsKeptAsGivenUntilTheSessionEnds) {
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  // 2 and -1 lie outside the range from silent to full and must come back unchanged: the volume is
  // not clamped.
  for (float v : {0.0f, 0.5f, 1.0f, 2.0f, -1.0f}) {
    AudioListener::SetVolume(v);
    EXPECT_EQ(AudioListener::volume(), v);
  }
  platform::Engine::InitWithoutDevice();
  EXPECT_EQ(AudioListener::volume(), 1.0f) << "a fresh session starts at full volume";
}

TEST_F(AudioLayer, AClipHeldAcrossSessionsPlaysInTheNextOne) {
  AudioClipPtr clip = platform::LoadAudioClip(Wav("tune", 1));
  platform::Engine::InitWithoutDevice();  // closes the device the clip was decoded for
  // Source creates its object in the active scene, so the new session needs a scene of its own
  // first.
  LoadNow("Room", [](platform::Scene&) {});
  AudioSource& source = Source();
  source.clip = clip;
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(Audio::deviceOpen());
}

TEST_F(AudioLayer, CopiesOfASourceTakeItsSettingsButNotWhatPlays) {
  AudioSource& source = Source();
  source.clip = platform::MakeSilentClip("music", 5);
  source.volume = 0.25f;
  source.loop = true;
  source.Play();
  // The copy is made while the original plays, so a playing state that was copied along would show
  // in the last check.
  GameObject& copy = scenes().Instantiate(source.gameObject());
  auto* copied = copy.GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip, source.clip);
  EXPECT_EQ(copied->volume, 0.25f);
  EXPECT_TRUE(copied->loop);
  EXPECT_FALSE(copied->isPlaying());
}

// A machine without a sound card: the layer logs once and keeps all its bookkeeping.
class SilentAudio : public AudioLayer {
 protected:
  void SetUp() override {
    platform::Engine::Shutdown();  // a fresh start, so the device is tried again
    // The last argument, 1, replaces the value already set for the test binary. This has to come
    // before the base SetUp, which starts the engine session.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioLayer::SetUp();
  }
  void TearDown() override {
    AudioLayer::TearDown();
    // The environment belongs to the whole process, so the dummy driver is put back for the tests
    // that run after this one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(SilentAudio, EverythingStillWorksWithoutSound) {
  // The line about the device is counted from here on, so the device must be first tried by the
  // calls below and not during SetUp.
  platform::Log::ClearCaptured();
  AudioClipPtr loop = platform::LoadAudioClip(Wav("tune", 0.1));
  AudioClipPtr shortClip = platform::LoadAudioClip(Wav("click", 0.05));
  ASSERT_NE(loop, nullptr);
  ASSERT_NE(shortClip, nullptr);
  EXPECT_FALSE(Audio::deviceOpen());
  EXPECT_NEAR(loop->length(), 0.1, 0.01);
  EXPECT_EQ(platform::LoadAudioClip((dir / "absent.wav").string()), nullptr);
  EXPECT_EQ(platform::Log::captured().size(), 2u) << "one line for the device, one for the missing file";
  EXPECT_TRUE(Logged("no sound device"));

  AudioSource& source = Source();
  source.clip = loop;
  source.loop = true;
  source.volume = 0.5f;
  source.Play();
  source.PlayOneShot(shortClip);
  AudioListener::SetVolume(0);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_EQ(source.volume, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Audio::voicesSounding(), 2);
  // Two voices are counted at first, the loop and the one-shot. Even with no device the one-shot's
  // 0.05 s run out, which leaves the loop as the one remaining voice.
  EXPECT_TRUE(WaitFor([] { return Audio::voicesSounding() == 1; })) << "the one-shot ends after its length";
  EXPECT_TRUE(source.isPlaying()) << "the loop plays on";
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // Starts are recorded in order without a device as well, under the clip names taken from the
  // files.
  EXPECT_THAT(Audio::TakePlayed(), ElementsAre("tune", "click"));
  EXPECT_EQ(platform::Log::captured().size(), 2u) << "the silent device is not reported again";
}

}  // namespace
}  // namespace audiotest
