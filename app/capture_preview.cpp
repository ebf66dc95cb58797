#include "app/capture_preview.h"

#include "app/paint_tools_ui.h"
#include "app/ui_kit.h"
#include "shell/save_share.h"
#include "shell/share_scripte.h"

using namespace platform;

namespace app {

namespace {
// Reference pixels: the card leaves the screen's edges showing around it, and a strip
// under the picture for the note.
constexpr float kCardSide = 120, kCardTop = 56;
constexpr float kPictureInset = 20, kNoteStrip = 68;
constexpr float kCloseButton = 64;
constexpr ColorF kBackdrop{0.12f, 0.13f, 0.18f, 0.62f};
}  // namespace

void BuildCapturePreview(GameObject& ui, Button& screenshotButton, MainManager& menu) {
  auto& share = ui.AddComponent<ShareScripte>();
  auto& preview = ui.AddComponent<SaveShare>();

  // The backdrop is a raycast target without a button: it blocks what lies under it.
  Image& backdrop = Panel(ui, "PreviewPanel", kBackdrop, 0, 0, 0, 0, 0);
  Image& card = Panel(backdrop.gameObject(), "PreviewCard", colors::kWhite, 0, kCardSide, kCardTop, kCardSide,
                      kCardTop);
  GameObject& pictureObj = card.gameObject().AddChild("PreviewPicture");
  pictureObj.AddComponent<UiRect>().Stretch(kPictureInset, kPictureInset, kPictureInset, kNoteStrip);
  auto& picture = pictureObj.AddComponent<Image>();
  picture.preserveAspect = true;
  picture.raycastTarget = false;

  Text& note = Label(card.gameObject(), "PreviewSavedNote", "Saved!", 26, palette::kInk, {0.5f, 1},
                     {0, -kNoteStrip / 2 + 4}, {400, 40});
  note.gameObject().SetActive(false);

  SaveShare* previewPtr = &preview;
  // Centred just outside the card's corner, clear of the picture.
  IconButton(card.gameObject(), "PreviewCloseButton", "close", palette::kCoral, {1, 0}, {14, -14},
             kCloseButton, WithClick(&menu, [previewPtr] { previewPtr->Cancel(); }));

  preview.pictureHolder = &picture;
  preview.pictureHolderPanel = &backdrop;

  GameObject* noteObj = &note.gameObject();
  share.captured = [previewPtr, noteObj](SpritePtr sprite) {
    noteObj->SetActive(false);  // until this picture's file is written
    previewPtr->ScreenshotCaptured(std::move(sprite));
  };
  // A failure is never shown: the note just stays away.
  share.written = [noteObj](bool ok) { noteObj->SetActive(ok); };

  ShareScripte* sharePtr = &share;
  screenshotButton.AddListener([sharePtr, previewPtr] {
    sharePtr->ShareFunction();
    previewPtr->TakeScreenshot();
  });
}

}  // namespace app
