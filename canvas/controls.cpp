// The tool and palette controls: the first-frame step that sets them up and the handlers
// the scene's buttons call. Each handler changes the tool state (drawMode, paintColor,
// brushSize, paintBucketMode, the selections) and keeps the interface in step with it:
//   colour indicator   colour tools: no image, tinted paintColor; sticker or pattern: its
//                      image, tinted white
//   brush-size buttons white, the one of brushSize black; all white in bucket mode
//   bucket button      shown for Pencil and Pattern only; grey off, white on
//   music toggle       musicButtonOn while the listener volume (truncated) is 1
// Indices come from the scene's bindings and are not checked here (the scene's lists must
// cover them); only missing widgets are skipped.
#include <algorithm>

#include "canvas/coloring_book_manager.h"
#include "platform/audio/audio.h"
#include "platform/preferences.h"
#include "shell/music_controller.h"

using namespace platform;

namespace {

// The graphic a button shows its state on: its target graphic, else its own.
Graphic* ButtonGraphic(Button* button) {
  if (!button) return nullptr;
  if (button->targetGraphic) return button->targetGraphic;
  return button->gameObject().GetComponent<Graphic>();
}

void Tint(Button* button, ColorF color) {
  if (Graphic* g = ButtonGraphic(button)) g->color = color;
}

void ShowOn(Image* image, const TexturePtr& texture) {
  if (image) image->sprite = texture ? Sprite::Whole(texture) : nullptr;
}

}  // namespace

void ColoringBookManager::Start() {
  for (size_t i = 0; i < paintColors.size(); ++i)
    if (i < buttonColors.size() && buttonColors[i]) buttonColors[i]->color = ColorF::From(paintColors[i]);
  paintColor = paintColors[selectedColorNumber];
  OnChangeColorButtonClicked(selectedColorNumber);
  for (size_t j = 0; j < stickers.size() && j < buttonStickers.size(); ++j)
    ShowOn(buttonStickers[j], stickers[j]);
  for (size_t j = 0; j < customPatterns.size() && j < buttonPatterns.size(); ++j)
    ShowOn(buttonPatterns[j], customPatterns[j]);
  OnChangeBrushSizeButtonClicked(2);
  LoadSetting();
}

void ColoringBookManager::LoadSetting() {
  ShowMusicState();
  OnChangeThemeButtonClicked(true);
}

void ColoringBookManager::OnChangeColorButtonClicked(int32_t num) {
  selectedColorNumber = num;
  paintColor = paintColors[num];
  if (brushColorImage) {
    brushColorImage->sprite = nullptr;
    brushColorImage->color = ColorF::From(paintColor);
  }
}

void ColoringBookManager::OnChangeBrushSizeButtonClicked(int32_t num) {
  brushSize = brushesSize[num];
  Tint(buttonBrushesSize[num], colors::kBlack);
  paintBucketMode = false;
  OnChangeBrushSizeMenuButtonClicked();
  if (drawMode == DrawMode::Sticker)
    OnStickerButtonClicked();  // the sticker stamp follows the brush size
  else if (drawMode == DrawMode::Spray)
    ReadSprayModeTexture();
}

void ColoringBookManager::OnChangeBrushSizeMenuButtonClicked() {
  for (Button* b : buttonBrushesSize) Tint(b, colors::kWhite);
  Tint(paintBucketButton, colors::kGrey);
  const bool bucketTool = drawMode == DrawMode::Pencil || drawMode == DrawMode::Pattern;
  if (!bucketTool) paintBucketMode = false;
  if (paintBucketButton) paintBucketButton->gameObject().SetActive(bucketTool);
  if (paintBucketMode) {
    Tint(paintBucketButton, colors::kWhite);
    return;
  }
  // A brush size set from outside the list (the script driver can) marks no button.
  auto it = std::find(brushesSize.begin(), brushesSize.end(), brushSize);
  const auto index = static_cast<size_t>(it - brushesSize.begin());
  if (it != brushesSize.end() && index < buttonBrushesSize.size())
    Tint(buttonBrushesSize[index], colors::kBlack);
}

void ColoringBookManager::OnPencilButtonClicked() {
  drawMode = DrawMode::Pencil;
  OnChangeColorButtonClicked(selectedColorNumber);
  OnChangeBrushSizeButtonClicked(3);  // the pencil always comes with the fourth size, bucket off
}

void ColoringBookManager::OnPencilButtonClicked2() {
  drawMode = DrawMode::Pencil;
  OnChangeColorButtonClicked(selectedColorNumber);
  paintBucketMode = true;
}

void ColoringBookManager::SetPaintBucketMode(bool value) { paintBucketMode = value; }

void ColoringBookManager::OnMarkerButtonClicked() {
  drawMode = DrawMode::Marker;
  OnChangeColorButtonClicked(selectedColorNumber);
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnSprayButtonClicked() {
  ReadSprayModeTexture();
  drawMode = DrawMode::Spray;
  OnChangeColorButtonClicked(selectedColorNumber);
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnEraserButtonClicked() {
  // A pencil in the eraser colour; selectedColorNumber stays, so the next colour tool
  // brings the chosen colour back. Bucket mode is left as it is: the eraser fills too.
  drawMode = DrawMode::Pencil;
  paintColor = paintColors[2];
  if (brushColorImage) {
    brushColorImage->sprite = nullptr;
    brushColorImage->color = ColorF::From(paintColor);
  }
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnMagicButtonClicked() {
  drawMode = DrawMode::Magic;
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnStickerButtonClicked() {
  drawMode = DrawMode::Sticker;
  OnStickerButtonClicked(selectedSticker);
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnStickerButtonClicked(int32_t num) {
  selectedSticker = num;
  ShowOn(buttonStickers[num], stickers[num]);
  ShowOn(brushColorImage, stickers[num]);
  if (brushColorImage) brushColorImage->color = colors::kWhite;
  BuildStickerStamp();
}

void ColoringBookManager::OnPatternButtonClicked() {
  drawMode = DrawMode::Pattern;
  OnPatternButtonClicked(selectedPattern);
  OnChangeBrushSizeMenuButtonClicked();
}

void ColoringBookManager::OnPatternButtonClicked(int32_t num) {
  selectedPattern = num;
  if (brushColorImage) brushColorImage->color = colors::kWhite;
  ShowOn(brushColorImage, customPatterns[num]);
  BuildPatternTile();
}

void ColoringBookManager::OnChangeThemeButtonClicked(bool set) {
  const int count = static_cast<int>(themes.size());
  const int t = Preferences::GetInt(prefkeys::kTheme, 0) + (set ? 0 : 1);
  // A negative stored index is no theme either: it starts again at the first.
  Preferences::SetInt(prefkeys::kTheme, t >= 0 && t < count ? t : 0);
  Preferences::Save();
}

void ColoringBookManager::OnMusicControllerButtonClicked() {
  if (MusicController::USE) MusicController::USE->ChangeMusicSetting();
  ShowMusicState();
}

void ColoringBookManager::ShowMusicState() {
  Image* image = dynamic_cast<Image*>(ButtonGraphic(musicButtonController));
  if (!image) return;
  // Truncated toward zero: any volume below 1 shows the toggle off.
  image->sprite = static_cast<int>(AudioListener::volume()) == 1 ? musicButtonOn : musicButtonOff;
}

void ColoringBookManager::OnScreenshotButtonClicked() { StartCoroutine(OnSavePictureClickListener()); }

Task ColoringBookManager::OnSavePictureClickListener() { co_await NextFrame{}; }
