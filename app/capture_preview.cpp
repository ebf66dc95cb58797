#include "app/capture_preview.h"

#include <algorithm>

#include "app/assets.h"
#include "app/paint_tools_ui.h"
#include "app/ui_kit.h"
#include "platform/time.h"
#include "shell/keep_artwork.h"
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
// Sizes the card around the picture at the largest size that leaves the screen's edges and
// the note strip free, so a portrait screen's picture sits in a portrait card rather than in
// a wide white frame.
void FitCardToPicture(UiRect& card, const UiRect& backdrop, float scale, const Sprite& picture) {
  const Rect screen = backdrop.ScreenRect();
  if (scale <= 0 || picture.rect.w <= 0 || picture.rect.h <= 0) return;
  const float refW = screen.w / scale, refH = screen.h / scale;
  const float roomW = refW - 2 * kCardSide - 2 * kPictureInset;
  const float roomH = refH - 2 * kCardTop - kPictureInset - kNoteStrip;
  if (roomW <= 0 || roomH <= 0) return;  // keep the card as it was built
  const float fit = std::min(roomW / picture.rect.w, roomH / picture.rect.h);
  const float cardW = picture.rect.w * fit + 2 * kPictureInset;
  const float cardH = picture.rect.h * fit + kPictureInset + kNoteStrip;
  const float side = (refW - cardW) / 2, top = (refH - cardH) / 2;
  card.Stretch(side, top, side, top);
}

}  // namespace

void ShutterFlash::Fire() {
  firedAt_ = Time::unscaledTime();
  gameObject().SetActive(true);
  Update();
}

void ShutterFlash::Update() {
  auto* image = gameObject().GetComponent<Image>();
  const double t = firedAt_ < 0 ? seconds : Time::unscaledTime() - firedAt_;
  if (!image || t >= seconds) {
    firedAt_ = -1;
    gameObject().SetActive(false);
    return;
  }
  const float k = 1 - static_cast<float>(t) / seconds;
  image->color = {1, 1, 1, strength * k * k};  // fast at first, gently at the end
}

void BuildCapturePreview(GameObject& ui, Button& screenshotButton, MainManager& menu, Renderer* board,
                         const std::string& pictureName) {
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

  // Keep the artwork alone: the painting with its line art, without the interface.
  auto& keeper = ui.AddComponent<KeepArtwork>();
  keeper.board = board;
  keeper.pictureName = pictureName;
  KeepArtwork* keeperPtr = &keeper;
  Button& keep = IconButton(card.gameObject(), "KeepButton", "keep", palette::kLeaf, {1, 1}, {14, 14},
                            kCloseButton, WithClick(&menu, [keeperPtr] { keeperPtr->Keep(); }));
  Image* keepIcon = IconOf(keep);
  SpritePtr keepSprite = keepIcon ? keepIcon->sprite : nullptr;
  // A tick once the picture is kept, until the next capture.
  keeper.kept = [keepIcon](bool ok) {
    if (!ok || !keepIcon) return;
    if (SpritePtr tick = AssetSprite("icons/check.png")) keepIcon->sprite = tick;
  };

  preview.pictureHolder = &picture;
  preview.pictureHolderPanel = &backdrop;

  GameObject* noteObj = &note.gameObject();
  UiRect* cardRect = card.gameObject().GetComponent<UiRect>();
  UiRect* backdropRect = backdrop.gameObject().GetComponent<UiRect>();
  UiCanvas* uiCanvas = ui.GetComponent<UiCanvas>();
  // Last of all, over the preview too.
  GameObject& flashObj = ui.AddChild("ShutterFlash");
  flashObj.AddComponent<UiRect>().Stretch();
  flashObj.AddComponent<Image>().raycastTarget = false;
  ShutterFlash* flash = &flashObj.AddComponent<ShutterFlash>();
  flashObj.SetActive(false);

  share.captured = [previewPtr, noteObj, cardRect, backdropRect, uiCanvas, flash, keepIcon,
                    keepSprite](SpritePtr sprite) {
    // The screen was read already: the flash shows from the next frame on.
    flash->Fire();
    noteObj->SetActive(false);  // until this picture's file is written
    if (keepIcon && keepSprite) keepIcon->sprite = keepSprite;
    if (sprite) FitCardToPicture(*cardRect, *backdropRect, uiCanvas ? uiCanvas->ScaleFactor() : 1, *sprite);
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
