// The common part of SoundButton and MusicButton: a toggle button that keeps one on/off
// preference and shows it through the SpriteSwapper on its object.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/preference_keys.h"
#include "shell/sprite_swapper.h"

class SettingButton : public platform::Behaviour {
 public:
  SpriteSwapper* m_spriteSwapper = nullptr;  // on the same object
  bool m_on = false;                         // the button's own idea of its setting

  // Reads the setting (on only when stored as exactly 1; absent is off) and, when off,
  // shows the disabled look. Volumes are not touched here.
  void Start() override;
  virtual void Toggle() = 0;  // flips the setting and what it controls; the look stays
  void ToggleSprite();        // flips m_on and the look; the setting stays

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 protected:
  explicit SettingButton(platform::IntKey key) : key_(key) {}
  // m_on = !m_on, stored as 1 or 0 without forcing a save; answers the volume to apply.
  float FlipSetting();

 private:
  platform::IntKey key_;
};
