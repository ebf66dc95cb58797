// MusicController, SoundButton, MusicButton and SpriteSwapper in scenes built here, on a
// fresh preference store each test (a first run unless a test stores keys first).
#include <gmock/gmock.h>

#include "audio_fixture.h"
#include "shell/music_button.h"
#include "shell/music_controller.h"
#include "shell/sound_button.h"
#include "shell/sprite_swapper.h"

namespace audiotest {
namespace {

using platform::AudioListener;
using platform::AudioSource;
using platform::GameObject;
using platform::Preferences;
using platform::Scene;
namespace prefkeys = platform::prefkeys;

// Small scenes are built in code from a controller, two toggle buttons and a music player, and the
// tests then check three things against each other: the stored keys, the volumes and the sprites.
// The music controller outlives scene loads and is reached through USE, while the buttons and the
// player are made anew with each load of Home. The buttons read their keys in Start, so a test
// stores its values before loading and runs a frame before it looks at them. A fresh engine
// session is what lets a new controller become the first one.
const platform::SpritePtr kEnabled = std::make_shared<platform::Sprite>();
// Both sprites are empty and differ only as pointers, which is what the comparisons of an image's
// sprite rely on.
const platform::SpritePtr kDisabled = std::make_shared<platform::Sprite>();

// The controller as the game's scenes carry it: the one-shot player on its first child.
MusicController& AddController(Scene& s) {
  GameObject& o = s.CreateObject("MusicController");
  // The child is added before the controller, so it is already there whenever the controller looks
  // for its sound source.
  o.AddChild("SoundSource").AddComponent<AudioSource>();
  auto& c = o.AddComponent<MusicController>();
  c.clickSound = platform::MakeSilentClip("click", 0.05);
  return c;
}

// The image starts with the enabled sprite, whatever the setting is. The look follows the stored
// key only after the button's Start has run.
template <class ButtonT>
void AddButton(Scene& s, const std::string& name) {
  GameObject& o = s.CreateObject(name);
  o.AddComponent<platform::Image>().sprite = kEnabled;
  auto& swapper = o.AddComponent<SpriteSwapper>();
  swapper.enabledSprite = kEnabled;
  swapper.disabledSprite = kDisabled;
  o.AddComponent<ButtonT>();
}

// The tests read the music button's effect from this player's volume, and find the player by its
// object name.
void AddMusic(Scene& s) {
  auto& player = s.CreateObject("BackgroundMusic").AddComponent<AudioSource>();
  player.clip = platform::MakeSilentClip("music", 20);
  player.loop = true;
  player.volume = 0.5f;  // neither on nor off, so a Toggle's effect shows
}

void Home(Scene& s) {
  AddController(s);
  AddButton<SoundButton>(s, "SoundButton");
  AddButton<MusicButton>(s, "MusicButton");
  AddMusic(s);
}

// Both pointers are followed unchecked, so the object and its component must exist in the loaded
// scenes. T may be a base class: SettingButton finds the sound button as well as the music button.
template <class T>
T& Find(const std::string& object) {
  return *platform::SceneManager::Get().FindByName(object)->GetComponent<T>();
}

class AudioSettings : public AudioTest {
 protected:
  void TearDown() override {
    AudioTest::TearDown();
    // Checked after the base TearDown, because that is where the engine shuts down.
    EXPECT_EQ(MusicController::USE, nullptr) << "the engine's shutdown clears USE";
  }
  void LoadHome() {
    LoadNow("Home", Home);
    Steps(1);  // Start of the buttons
  }
  static float MusicVolume() { return Find<AudioSource>("BackgroundMusic").volume; }
};

// Each toggle button, with its key and a reading of what its Toggle controls.
struct ButtonCase {
  const char* object;
  platform::IntKey key;
  // A function rather than a stored value, so that each reading looks up the volume as it is at
  // that moment, in the scene loaded then.
  float (*controlled)();
};
const ButtonCase kButtons[] = {
    {"SoundButton", prefkeys::kSoundOn, [] { return AudioListener::volume(); }},
    {"MusicButton", prefkeys::kMusicOn, [] { return Find<AudioSource>("BackgroundMusic").volume; }},
};

// With no key stored, both buttons read as off although the listener is at full volume. The
// buttons' Start changes their look but neither a volume nor a key.
TEST_F(AudioSettings, AFirstRunIsAudibleAndBothButtonsStartOff) {
  LoadHome();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  for (const ButtonCase& b : kButtons) {
    SCOPED_TRACE(b.object);
    auto& button = Find<SettingButton>(b.object);
    EXPECT_FALSE(button.m_on);
    EXPECT_FALSE(Find<SpriteSwapper>(b.object).m_swapped);
    EXPECT_EQ(Find<platform::Image>(b.object).sprite, kDisabled);
    EXPECT_FALSE(Preferences::HasKey(b.key.name)) << "starting writes nothing";
  }
  EXPECT_EQ(MusicVolume(), 0.5f) << "the music button's start leaves the player alone";
}

TEST_F(AudioSettings, TheFirstToggleTurnsTheSettingOnAndStoresOne) {
  LoadHome();
  AudioListener::SetVolume(0.25f);  // so that the sound button's effect shows
  for (const ButtonCase& b : kButtons) {
    SCOPED_TRACE(b.object);
    auto& button = Find<SettingButton>(b.object);
    // The first Toggle goes from off to on, storing 1 and setting the volume to 1; the second goes
    // back, storing 0 and setting the volume to 0.
    button.Toggle();
    EXPECT_TRUE(button.m_on);
    EXPECT_EQ(Preferences::FindInt(b.key), 1);
    EXPECT_EQ(b.controlled(), 1.0f);
    EXPECT_EQ(Find<platform::Image>(b.object).sprite, kDisabled) << "Toggle leaves the look";
    button.Toggle();
    EXPECT_FALSE(button.m_on);
    EXPECT_EQ(Preferences::FindInt(b.key), 0);
    EXPECT_EQ(b.controlled(), 0.0f);
  }
}

TEST_F(AudioSettings, AStoredOnReadsAsOnOnlyWhenExactlyOne) {
  // 2 and -1 must read as off, so a plain test for non-zero would fail here. Each pass loads Home
  // again, which makes new buttons that read the value just stored.
  for (int stored : {1, 2, -1}) {
    Preferences::SetInt(prefkeys::kSoundOn, stored);
    Preferences::SetInt(prefkeys::kMusicOn, stored);
    LoadHome();
    for (const ButtonCase& b : kButtons) {
      EXPECT_EQ(Find<SettingButton>(b.object).m_on, stored == 1) << b.object << " " << stored;
      EXPECT_EQ(Find<SpriteSwapper>(b.object).m_swapped, stored == 1) << b.object << " " << stored;
    }
  }
}

TEST_F(AudioSettings, ToggleThenToggleSpriteChangeTheSettingAndTheLookOnceEach) {
  LoadHome();
  for (const ButtonCase& b : kButtons) {
    SCOPED_TRACE(b.object);
    auto& button = Find<SettingButton>(b.object);
    button.Toggle();
    // Both calls flip m_on, but only Toggle stores the key and only ToggleSprite changes the look.
    // So m_on goes from false to true and back to false, while the key stays at 1 and the sprite
    // goes from disabled to enabled.
    button.ToggleSprite();
    EXPECT_FALSE(button.m_on) << "back where it started";
    EXPECT_EQ(Preferences::FindInt(b.key), 1) << "the setting changed once";
    EXPECT_EQ(b.controlled(), 1.0f);
    EXPECT_EQ(Find<platform::Image>(b.object).sprite, kEnabled) << "the look changed once";
  }
}

TEST_F(AudioSettings, SwappingTwiceReturnsToTheEnabledLook) {
  LoadNow("Button", [](Scene& s) { AddButton<SoundButton>(s, "SoundButton"); });
  auto& swapper = Find<SpriteSwapper>("SoundButton");  // before Start: the scene's own look
  auto& image = Find<platform::Image>("SoundButton");
  // m_swapped is true while the enabled sprite shows and false while the disabled one does.
  EXPECT_TRUE(swapper.m_swapped);
  swapper.SwapSprite();
  EXPECT_EQ(image.sprite, kDisabled);
  swapper.SwapSprite();
  EXPECT_TRUE(swapper.m_swapped);
  EXPECT_EQ(image.sprite, kEnabled);
}

TEST_F(AudioSettings, ButtonsWithoutTheirPartsStillToggle) {
  LoadNow("Bare", [](Scene& s) {
    s.CreateObject("SoundButton").AddComponent<SoundButton>();  // no swapper, no image
    s.CreateObject("MusicButton").AddComponent<MusicButton>();  // no "BackgroundMusic"
    s.CreateObject("Swapper").AddComponent<SpriteSwapper>();    // no image
  });
  Steps(1);
  for (const ButtonCase& b : kButtons) {
    auto& button = Find<SettingButton>(b.object);
    // This flips m_on from false to true, so the Toggle that follows turns the setting off and
    // stores 0, not 1.
    button.ToggleSprite();
    button.Toggle();
    EXPECT_EQ(Preferences::FindInt(b.key), 0) << b.object;
  }
  auto& swapper = Find<SpriteSwapper>("Swapper");
  swapper.SwapSprite();
  // The flag flips from true to false even with no image to show it.
  EXPECT_FALSE(swapper.m_swapped);
}

TEST_F(AudioSettings, TheMusicSettingSetsTheListenerWhenTheControllerIsCreated) {
  struct Case {
    std::optional<int> stored;
    float volume;
  };
  // The case without a stored value comes first, before any other has written the key. It expects
  // full volume, just as a stored 1 does.
  for (const Case& c : {Case{std::nullopt, 1}, Case{0, 0}, Case{1, 1}}) {
    if (c.stored) Preferences::SetInt(prefkeys::kMusicSetting, *c.stored);
    // A quarter is none of the expected results, so a controller that left the volume alone would
    // fail in all three cases.
    AudioListener::SetVolume(0.25f);
    LoadNow("Home", Home);
    EXPECT_EQ(AudioListener::volume(), c.volume) << (c.stored ? *c.stored : -1);
    platform::Engine::InitWithoutDevice();  // the next case creates a first controller again
  }
}

TEST_F(AudioSettings, ChangeMusicSettingFlipsFullAndSilentAndSavesAtOnce) {
  struct Case {
    float before, after;
  };
  // Only a volume of exactly 1 goes to silent. Anything else goes to full, so 0.5 and 2 both end
  // at 1 and store 1.
  for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{0.5f, 1}, Case{2, 1}}) {
    LoadHome();
    AudioListener::SetVolume(c.before);
    MusicController::USE->ChangeMusicSetting();
    EXPECT_EQ(AudioListener::volume(), c.after) << c.before;
    // Reopening drops what was not saved: the value is there only if it was saved at once.
    Preferences::Close();
    Preferences::Open(dir.string());
    EXPECT_EQ(Preferences::FindInt(prefkeys::kMusicSetting), static_cast<int>(c.after)) << c.before;
  }
}

TEST_F(AudioSettings, ALaterControllerRemovesItselfAndUseStaysOnTheFirst) {
  LoadHome();
  MusicController* first = MusicController::USE;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->soundSource, first->gameObject().GetChild(0)->GetComponent<AudioSource>());
  Preferences::SetInt(prefkeys::kMusicSetting, 0);  // a second controller must not apply it
  LoadNow("Paint", [](Scene& s) { AddController(s); });
  // The second controller's object has to be gone by the end of this frame.
  Steps(1);
  EXPECT_EQ(MusicController::USE, first);
  EXPECT_THAT(scenes().FindAll<MusicController>(), ::testing::ElementsAre(first));
  // A kept object belongs to no scene, so its scene pointer is null.
  EXPECT_EQ(first->gameObject().scene(), nullptr) << "kept across loads";
  EXPECT_TRUE(scenes().active()->roots().empty()) << "the copy's whole object went";
  // The stored 0 would have silenced the listener if the second controller had applied it.
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioSettings, PlaySoundPlaysOnTheSoundSourceAndOverlaps) {
  LoadHome();
  MusicController& c = *MusicController::USE;
  c.PlaySound(c.clickSound);
  c.PlaySound(c.clickSound);
  c.PlaySound(nullptr);
  // The two clicks are recorded and sound together, and the null clip adds nothing. Taking the
  // record also empties it, so the later check sees only what the last call started.
  EXPECT_THAT(platform::Audio::TakePlayed(), ::testing::ElementsAre("click", "click"));
  EXPECT_EQ(platform::Audio::voicesSounding(), 2);

  c.soundSource = nullptr;  // a scene without the player's child
  c.PlaySound(c.clickSound);
  EXPECT_THAT(platform::Audio::TakePlayed(), ::testing::IsEmpty());
}

TEST_F(AudioSettings, AFreshSessionMakesItsOwnFirstController) {
  LoadHome();
  // The new session clears USE, so the controller of the next load is not taken for a later copy
  // but becomes the first, and is kept across loads again.
  platform::Engine::InitWithoutDevice();
  EXPECT_EQ(MusicController::USE, nullptr);
  LoadHome();
  ASSERT_NE(MusicController::USE, nullptr);
  EXPECT_EQ(MusicController::USE->gameObject().scene(), nullptr);
}

}  // namespace
}  // namespace audiotest
