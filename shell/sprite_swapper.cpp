/*
 * Flips a flag and shows the sprite that belongs to it. Awake finds the image to change; without
 * one, SwapSprite still flips the flag.
 */
#include "shell/sprite_swapper.h"

#include "platform/args.h"

using namespace platform;

void SpriteSwapper::Awake() { m_image = gameObject().GetComponent<Image>(); }

void SpriteSwapper::SwapSprite() {
  m_swapped = !m_swapped;
  if (m_image) m_image->sprite = m_swapped ? enabledSprite : disabledSprite;
}

bool SpriteSwapper::Invoke(std::string_view operation, const Args& args) {
  if (operation != "SwapSprite") return false;
  ExpectArgs(args, 0);
  SwapSprite();
  return true;
}

std::optional<std::string> SpriteSwapper::GetField(std::string_view field) const {
  if (field == "m_swapped") return m_swapped ? "1" : "0";
  if (field == "sprite") {  // which picture the image shows
    if (!m_image || !m_image->sprite) return "none";
    // Tested before the disabled sprite, so if both fields hold the same one the answer is
    // "enabled".
    if (m_image->sprite == enabledSprite) return "enabled";
    return m_image->sprite == disabledSprite ? "disabled" : "other";
  }
  return std::nullopt;
}
