/*
 * Flips the stored setting, then applies the returned 1 or 0 as listener volume.
 */
#include "shell/sound_button.h"

#include "platform/audio/audio.h"

void SoundButton::Toggle() { platform::AudioListener::SetVolume(FlipSetting()); }
