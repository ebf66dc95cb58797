/*
 * Loads one stored on/off preference into m_on at Start and brings the sprite in line with it.
 * FlipSetting is the helper that flips and stores the value for a derived class's Toggle.
 */
#include "shell/setting_button.h"

#include "platform/args.h"
#include "platform/preferences.h"

using namespace platform;

void SettingButton::Start() {
  m_spriteSwapper = gameObject().GetComponent<SpriteSwapper>();
  m_on = Preferences::GetInt(key_, 0) == 1;
  // The swapper begins with the enabled look, so only an off setting needs a swap.
  if (!m_on && m_spriteSwapper) m_spriteSwapper->SwapSprite();
}

float SettingButton::FlipSetting() {
  m_on = !m_on;
  Preferences::SetInt(key_, m_on ? 1 : 0);
  return m_on ? 1.0f : 0.0f;
}

void SettingButton::ToggleSprite() {
  m_on = !m_on;
  if (m_spriteSwapper) m_spriteSwapper->SwapSprite();
}

bool SettingButton::Invoke(std::string_view operation, const Args& args) {
  if (operation != "Toggle" && operation != "ToggleSprite") return false;
  ExpectArgs(args, 0);
  if (operation == "Toggle")
    Toggle();
  else
    ToggleSprite();
  return true;
}

std::optional<std::string> SettingButton::GetField(std::string_view field) const {
  if (field == "m_on") return m_on ? "1" : "0";
  return std::nullopt;
}
