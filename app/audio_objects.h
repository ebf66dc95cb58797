// The audio objects every scene carries: the "MusicController" (the interface sounds and
// the "MusicSetting" preference) and the "BackgroundMusic" player. Both outlive scene loads,
// so the music plays on without a restart when the player moves between scenes.
#pragma once

#include <string>

#include "platform/audio/audio.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace app {

// Our sounds, under assets/.
inline constexpr const char* kClickSound = "sounds/click.wav";
inline constexpr const char* kCameraSound = "sounds/camera.wav";
inline constexpr const char* kMusicLoop = "sounds/music.wav";

// A clip from assets/<relativePath>, shared while anyone holds it; nullptr (logged once per
// process) when it can't be read.
platform::AudioClipPtr AssetClip(const std::string& relativePath);

// Adds to `scene` a "MusicController" object (its first child "SoundSource" carries the
// player of the one-shot sounds) and, unless one was kept from an earlier scene, the
// "BackgroundMusic" object with a looping player of our music. Call it from a scene builder.
void AddAudioObjects(platform::Scene& scene);

// On "BackgroundMusic": keeps the object across scene loads and starts the music at the
// volume "music_on" asks for. On a first run (no "music_on" yet) it stores 1, so the music
// plays and the music button, which reads an absent key as off, shows it on.
class BackgroundMusicPlayer : public platform::Behaviour {
 public:
  void Awake() override;
};

}  // namespace app
