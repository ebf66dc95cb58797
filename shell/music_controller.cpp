/*
 * Keeps one controller alive across scenes and sends interface sounds through its child's
 * AudioSource. Awake settles which controller is the live one, and only that one finds its player
 * and applies the stored volume. Volume changes go to the listener rather than to the player, and
 * are saved at once.
 */
#include "shell/music_controller.h"

#include "platform/args.h"
#include "platform/preferences.h"
#include "platform/scene.h"

using namespace platform;

MusicController::~MusicController() {
  // A duplicate destroyed by Awake also ends here; the test keeps it from clearing the live
  // controller.
  if (USE == this) USE = nullptr;
}

void MusicController::Awake() {
  // A controller whose object is already on its way out no longer counts as the live one.
  if (USE && USE != this && !USE->gameObject().destroyed()) {
    SceneManager::Get().Destroy(gameObject());
    // Returning here keeps the duplicate from taking USE, outliving its scene or reloading the
    // volume.
    return;
  }
  USE = this;
  SceneManager::Get().DontDestroyOnLoad(gameObject());
  GameObject& self = gameObject();
  // Without a child the player stays null, and PlaySound then does nothing.
  soundSource = self.childCount() > 0 ? self.GetChild(0)->GetComponent<AudioSource>() : nullptr;
  LoadSetting();
}

void MusicController::PlaySound(const AudioClipPtr& clip) {
  if (soundSource && clip) soundSource->PlayOneShot(clip);
}

void MusicController::ChangeMusicSetting() {
  const float volume = AudioListener::volume() == 1.0f ? 0.0f : 1.0f;
  AudioListener::SetVolume(volume);
  // The volume is exactly 0 or 1 here, so the cast loses nothing.
  Preferences::SetInt(prefkeys::kMusicSetting, static_cast<int>(volume));
  Preferences::Save();
}

void MusicController::LoadSetting() {
  AudioListener::SetVolume(static_cast<float>(Preferences::GetInt(prefkeys::kMusicSetting, 1)));
}

void MusicController::btnSoundClick() {}

// Returns a pointer to the field, so null means an unknown name, while a known but unset clip is a
// valid pointer to an empty one.
const AudioClipPtr* MusicController::ClipField(std::string_view field) const {
  if (field == "clickSound") return &clickSound;
  if (field == "cameraSound") return &cameraSound;
  if (field == "Trash") return &Trash;
  if (field == "Effect") return &Effect;
  return nullptr;
}

bool MusicController::Invoke(std::string_view operation, const Args& args) {
  if (operation == "PlaySound") {  // PlaySound FIELD: one of the clip fields, by name
    ExpectArgs(args, 1);
    const AudioClipPtr* clip = ClipField(args[0]);
    if (!clip)
      throw ArgError{"PlaySound takes clickSound, cameraSound, Trash or Effect, not '" + args[0] + "'"};
    PlaySound(*clip);
    return true;
  }
  void (MusicController::*plain)() = nullptr;
  if (operation == "ChangeMusicSetting") plain = &MusicController::ChangeMusicSetting;
  if (operation == "LoadSetting") plain = &MusicController::LoadSetting;
  if (operation == "btnSoundClick") plain = &MusicController::btnSoundClick;
  if (!plain) return false;
  ExpectArgs(args, 0);
  (this->*plain)();
  return true;
}

std::optional<std::string> MusicController::GetField(std::string_view field) const {
  if (field == "USE") return USE == this ? "this" : USE ? "other" : "none";
  if (field == "soundSource") return soundSource ? "set" : "none";
  if (const AudioClipPtr* clip = ClipField(field)) return *clip ? (*clip)->name : "none";
  return std::nullopt;
}
