// The sound toggle ("sound_on"): switches the global listener volume.
#pragma once

#include "shell/setting_button.h"

class SoundButton : public SettingButton {
 public:
  SoundButton() : SettingButton(platform::prefkeys::kSoundOn) {}
  // m_on flips; listener volume 1 when on, 0 when off; "sound_on" stores 1 or 0.
  void Toggle() override;
};
