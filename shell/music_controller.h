// The one audio controller of the process: plays the interface sounds for everyone through
// USE and owns the "MusicSetting" preference (the listener volume, 1 or 0).
//
// The first controller created keeps its object across scene loads; a copy in a later scene
// destroys its own object when created and USE stays on the first. USE is cleared when
// that controller is destroyed (engine shutdown), so a fresh session starts with none.
#pragma once

#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

class MusicController : public platform::Behaviour {
 public:
  static inline MusicController* USE = nullptr;

  // Set by the scene.
  platform::AudioClipPtr clickSound;   // button clicks
  platform::AudioClipPtr cameraSound;  // screen capture
  platform::AudioClipPtr Trash, Effect;
  platform::SpritePtr SoundOn, SoundOff;
  platform::Image* BtnSoundIcon = nullptr;
  // The player of every one-shot sound: the AudioSource on the object's first child.
  platform::AudioSource* soundSource = nullptr;

  ~MusicController() override;
  void Awake() override;

  void PlaySound(const platform::AudioClipPtr& clip);  // once, overlapping earlier sounds
  void ChangeMusicSetting();  // listener volume 1 -> 0, anything else -> 1; stored and saved
  void LoadSetting();         // listener volume from "MusicSetting", 1 when absent
  void btnSoundClick();       // does nothing

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  const platform::AudioClipPtr* ClipField(std::string_view field) const;
};
