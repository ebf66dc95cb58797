/*
 * Flips the setting before looking for the player, so a scene without one still changes the
 * setting.
 */
#include "shell/music_button.h"

#include "platform/audio/audio.h"
#include "platform/scene.h"

using namespace platform;

void MusicButton::Toggle() {
  const float volume = FlipSetting();
  if (GameObject* music = SceneManager::Get().FindByName(kMusicObject))
    if (auto* player = music->GetComponent<AudioSource>()) player->volume = volume;
}
