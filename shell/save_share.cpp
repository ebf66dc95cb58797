/*
 * Opens and closes a preview panel and puts a sprite handed in from outside into it.
 * ScreenshotCaptured fills the image and then opens the panel, while Start and Cancel only close
 * it. Invoke offers these steps to scripts by name, and GetField describes the widgets and the
 * picture as text.
 */
#include "shell/save_share.h"

#include "platform/args.h"
#include "shell/music_controller.h"

using namespace platform;

void SaveShare::Start() { ShowPictureHolder(false); }

void SaveShare::ShowPictureHolder(bool visible) {
  if (pictureHolderPanel) pictureHolderPanel->gameObject().SetActive(visible);
}

void SaveShare::TakeScreenshot() {
  // Without a controller (a scene built without the audio objects) the capture is silent.
  if (MusicController* music = MusicController::USE) music->PlaySound(music->cameraSound);
}

void SaveShare::ScreenshotCaptured(SpritePtr sprite) {
  if (!sprite) return;
  // The picture is set before the panel opens. Without an image to hold it the panel still opens.
  if (pictureHolder) pictureHolder->sprite = std::move(sprite);
  ShowPictureHolder(true);
}

void SaveShare::Cancel() { ShowPictureHolder(false); }

bool SaveShare::Invoke(std::string_view operation, const Args& args) {
  if (operation == "ShowPictureHolder") {
    ExpectArgs(args, 1);
    ShowPictureHolder(BoolArg(args, 0));
  } else if (operation == "ScreenshotCaptured") {
    // A script cannot name a picture: only the "no picture" call can be made from one.
    ExpectArgs(args, 0);
    ScreenshotCaptured(nullptr);
  } else if (operation == "TakeScreenshot" || operation == "Cancel") {
    ExpectArgs(args, 0);
    // The test above lets just two names through, so whatever is not Cancel is TakeScreenshot.
    operation == "Cancel" ? Cancel() : TakeScreenshot();
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> SaveShare::GetField(std::string_view field) const {
  if (field == "pictureHolder" || field == "pictureHolderPanel") {
    const Image* image = field == "pictureHolder" ? pictureHolder : pictureHolderPanel;
    return image ? "set" : "none";
  }
  if (field == "panel") {
    if (!pictureHolderPanel) return "none";
    return pictureHolderPanel->gameObject().activeSelf() ? "shown" : "hidden";
  }
  if (field == "picture") {
    // A missing holder, sprite or texture reads "none"; a texture 1280 wide and 720 high reads
    // "1280x720".
    const SpritePtr sprite = pictureHolder ? pictureHolder->sprite : nullptr;
    if (!sprite || !sprite->texture) return "none";
    return std::to_string(sprite->texture->width()) + "x" + std::to_string(sprite->texture->height());
  }
  return std::nullopt;
}
