// The background-music toggle ("music_on"): switches the volume of the player on the
// object named "BackgroundMusic".
#pragma once

#include "shell/setting_button.h"

class MusicButton : public SettingButton {
 public:
  static constexpr const char* kMusicObject = "BackgroundMusic";

  MusicButton() : SettingButton(platform::prefkeys::kMusicOn) {}
  // m_on flips; the music player's volume 1 when on, 0 when off (nothing to set when the
  // scene has no "BackgroundMusic"); "music_on" stores 1 or 0.
  void Toggle() override;
};
