// The screenshot of the painting screen: the capture (ShareScripte), the camera sound and
// the preview panel (SaveShare) that shows the captured picture until it is closed.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "shell/main_manager.h"

namespace app {

// Adds ShareScripte and SaveShare to the interface root `ui`, builds the preview panel
// ("PreviewPanel": a dimmed backdrop over the whole screen holding a card with the
// picture "PreviewPicture", the close button "PreviewCloseButton" and the note
// "PreviewSavedNote") as the last child of `ui`, so call it after everything else is
// built, and makes `screenshotButton` capture. The close button clicks through `menu`.
//
// A press captures the frame it is released in: the capture runs at the end of that frame,
// before the panel shows (the frame after), so the picture never holds the panel, and the
// button is drawn unpressed again by then. While the panel shows, its backdrop keeps the
// pointer off the canvas and its controls.
//
// The card's keep button ("KeepButton") keeps the artwork alone (KeepArtwork: the painting
// and line art of `board`, named after `pictureName`) and shows a tick once the file is
// written. A white flash ("ShutterFlash") fades over the screen for 0.3 s from the frame
// after the capture, so it is never in the captured picture.
void BuildCapturePreview(platform::GameObject& ui, platform::Button& screenshotButton, MainManager& menu,
                         platform::Renderer* board = nullptr, const std::string& pictureName = "picture");

// The camera's flash: a white overlay that fades out over `seconds` from each Fire().
class ShutterFlash : public platform::Behaviour {
 public:
  float seconds = 0.3f;
  float strength = 0.85f;  // the overlay's alpha at the start
  void Fire();
  void Update() override;

 private:
  double firedAt_ = -1;
};

}  // namespace app
