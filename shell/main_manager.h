// The painting screen's tool menu: which of its three panels shows, the click sound of its
// buttons, and the "isPainting" flag.
//
// Start (its object's first frame) rewrites "isPainting" as 1 when it was 1 and as 0 in
// every other case, and saves.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"

class MainManager : public platform::Behaviour {
 public:
  // Set by the scene.
  platform::GameObject* PatternPanel = nullptr;
  platform::GameObject* StickerPanel = nullptr;
  platform::GameObject* ColorPanel = nullptr;

  void Start() override;

  void OnMenuButtonClicked(bool isPainting);  // stores 1 or 0 under "isPainting", saved at once
  // 1 the pattern panel, 2 the sticker panel, 3 the colour panel, each alone; 4 to 6 none;
  // any other number changes nothing.
  void OpenMenu(int Number);
  void PlaySoundClick();  // the click sound, once, through MusicController::USE

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};
