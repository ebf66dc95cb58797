// The preview panel of a captured picture, and the camera shutter sound. Buttons call its
// operations; it captures nothing itself (ShareScripte does, and hands it the picture).
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class SaveShare : public platform::Behaviour {
 public:
  // Set by the scene.
  platform::Image* pictureHolder = nullptr;       // shows the captured picture
  platform::Image* pictureHolderPanel = nullptr;  // its object is the panel shown and hidden

  void Start() override;  // the panel starts hidden in every visit of the scene

  void ShowPictureHolder(bool visible);
  void TakeScreenshot();  // plays MusicController::USE's cameraSound once
  // Puts `sprite` into the preview and shows the panel; none leaves everything as it was.
  void ScreenshotCaptured(platform::SpritePtr sprite);
  void Cancel();  // hides the panel; the picture stays until the next one

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};
