// The canvas controller: owns the picture being coloured, its board quad and texture, the
// stroke input, the undo history and the stored picture.
//
// Lifecycle (one controller per visit of "PaintScene"):
//   Awake       creation step: finds the pointer ray caster, picks the mask image,
//               InitializeEverything (mesh, texture, buffers, mask, history start)
//   Start       first-frame step: sets up the tool and palette controls
//   LateUpdate  per-frame step: ChangeMagicColor, MousePaint, UpdateTexture, in that order
// Button handlers run between frames (the engine processes clicks before Update).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brushes/paint_target.h"
#include "brushes/pattern_brush.h"
#include "brushes/region_fill.h"
#include "canvas/picture_history.h"
#include "platform/bytes.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"

enum class DrawMode : int32_t { Pencil = 0, Marker = 1, Spray = 2, Sticker = 3, Pattern = 4, Magic = 5 };

// Names as the driver and logs spell them; nullopt for an unknown name.
std::optional<DrawMode> DrawModeFromName(std::string_view name);
const char* DrawModeName(DrawMode mode);

class ColoringBookManager : public platform::Behaviour {
 public:
  // The hand-over from the picture list: set before "PaintScene" is loaded.
  static inline int32_t maskTexIndex = -1;
  static inline std::string ID = "0";

  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 576;

  // ---- configured by the scene ----
  platform::MaterialPtr maskTexMaterial;
  platform::TexturePtr maskTex;  // set at creation: readable copy of the chosen mask
  std::vector<platform::TexturePtr> maskTexList;
  std::vector<Rgba> paintColors;
  std::vector<platform::Image*> buttonColors;
  // ---- internal state ----
  Rgba paintColor{255, 0, 0, 255};
  int32_t brushSize = 8;
  std::vector<int32_t> brushesSize;                  // scene
  std::vector<platform::Button*> buttonBrushesSize;  // scene
  platform::Button* paintBucketButton = nullptr;     // scene
  DrawMode drawMode = DrawMode::Pencil;
  bool useLockArea = true;
  platform::PageBuffer lockMaskPixels;
  int32_t selectedColorNumber = 0;
  Rgba magicColor{255, 0, 0, 255};
  float changeMagicColorTime = 0;
  std::vector<platform::TexturePtr> stickers;    // scene
  std::vector<platform::Image*> buttonStickers;  // scene
  int32_t selectedSticker = 0;
  std::vector<uint8_t> stickerBytes;
  int32_t stickerWidth = 0, stickerHeight = 0;
  int32_t stickerWidthHalf = 0;
  int32_t texWidthMinusStickerWidth = 0, texHeightMinusStickerHeight = 0;
  std::vector<platform::TexturePtr> customPatterns;  // scene
  std::vector<platform::Image*> buttonPatterns;      // scene
  std::vector<uint8_t> patternBrushBytes;
  int32_t customPatternWidth = 0, customPatternHeight = 0;
  int32_t selectedPattern = 0;
  bool paintBucketMode = false;
  platform::TexturePtr sprayModeBrush;  // scene
  std::vector<uint8_t> sprayModeBrushBytes;
  int32_t sprayModeWidth = 0, sprayModeHeight = 0;
  int32_t sprayModeWidthHalf = 0;
  int32_t texWidthMinusSprayModeWidth = 0, texHeightMinusSprayModeHeight = 0;
  platform::Vec2 lastPaintedSprayModePos{};
  std::unique_ptr<canvas::PictureHistory> undoPixels;  // the snapshots; see picture_history.h
  int32_t redoIndex = 0;
  platform::PageBuffer pixels;
  platform::PageBuffer maskPixels;
  platform::TexturePtr tex;
  int32_t texWidth = kDefaultWidth, texHeight = kDefaultHeight;
  platform::RaycastHit hit{};
  bool wentOutside = false;
  platform::Vec2 pixelUV{}, pixelUVOld{};
  bool textureNeedsUpdate = false;
  platform::Button* undoButton = nullptr;             // scene
  platform::Button* redoButton = nullptr;             // scene
  platform::Button* musicButtonController = nullptr;  // scene
  platform::SpritePtr musicButtonOn, musicButtonOff;  // scene
  platform::Image* brushColorImage = nullptr;         // scene
  std::vector<ColorF> themes;                         // scene
  platform::GraphicRaycaster* m_Raycaster = nullptr;
  platform::EventSystem* m_EventSystem = nullptr;
  bool clickOnUI = false;
  // A press paints only once the canvas has been open for openGuardFrames frames and
  // openGuardSeconds of unscaled time, whichever comes later: taps meant for the list that
  // opened it (a quick double tap on a card) arrive in the new scene's first frames. A press
  // that began before the canvas opened, or inside the guard, paints nothing until it ends.
  int32_t openGuardFrames = 15;    // scene
  float openGuardSeconds = 0.25f;  // scene

  // ---- lifecycle ----
  void Awake() override;       // the creation step
  void Start() override;       // the first-frame step
  void LateUpdate() override;  // the per-frame step
  // Closing the window keeps the picture, as the home button would.
  void OnApplicationQuit() override;

  // ---- start-up and texture ----
  void InitializeEverything();
  void CreateFullScreenQuad();
  void ReadMaskImage();
  static platform::TexturePtr DuplicateTexture(const platform::Texture& source);
  void UpdateTexture();

  // ---- image utilities and brush stamps ----
  // Each answers a new image owned by the caller and leaves `source` unchanged.
  platform::TexturePtr ResizeTexture(const platform::Texture& source, int32_t targetX, int32_t targetY);
  platform::TexturePtr RotateTexture(const platform::Texture& source, float eulerAngles);
  platform::TexturePtr FlipTexture(const platform::Texture& source, bool upSideDown);
  // Rebuild one stamp whole: the spray stamp from sprayModeBrush and brushSize (a random
  // mirror and turn each time), the sticker stamp from stickers[selectedSticker] at five
  // times brushSize, the pattern tile (column by column) from customPatterns[selectedPattern].
  void ReadSprayModeTexture();
  void BuildStickerStamp();
  void BuildPatternTile();

  // ---- tool and palette controls (controls.cpp) ----
  // "Refresh" is OnChangeBrushSizeMenuButtonClicked: it re-tints the brush-size buttons and
  // the bucket button and shows the bucket button only for the pencil and the pattern.
  void LoadSetting();
  void OnChangeColorButtonClicked(int32_t num);
  void OnChangeBrushSizeButtonClicked(int32_t num);
  void OnChangeBrushSizeMenuButtonClicked();
  void OnPencilButtonClicked();
  void OnPencilButtonClicked2();  // the plain-colour bucket
  void SetPaintBucketMode(bool value);
  void OnMarkerButtonClicked();
  void OnSprayButtonClicked();
  void OnEraserButtonClicked();
  void OnMagicButtonClicked();
  void OnStickerButtonClicked();             // the sticker tool
  void OnStickerButtonClicked(int32_t num);  // sticker num of the list
  void OnPatternButtonClicked();             // the pattern tool
  void OnPatternButtonClicked(int32_t num);  // pattern num of the list
  void OnChangeThemeButtonClicked(bool set);
  void OnMusicControllerButtonClicked();
  void OnScreenshotButtonClicked();
  // Started by the screenshot button: waits one frame and ends (the capture itself belongs
  // to the app shell's screen capture).
  platform::Task OnSavePictureClickListener();

  // ---- stroke input ----
  void MousePaint();

  // ---- round brushes and stroke lines ----
  void DrawCircle(int x, int y);
  void DrawAdditiveCircle(int x, int y);
  void DrawPoint(int pixel);
  void DrawLine(platform::Vec2 start, platform::Vec2 end);
  void DrawAdditiveLine(platform::Vec2 start, platform::Vec2 end);

  // ---- region fills: the bucket and the area lock (fill_ops.cpp) ----
  // Each replaces lockMaskPixels with the region around (x, y); a start outside the picture
  // counts as the nearest pixel inside. The two bucket fills return at once, keeping the
  // old lock, when the start colour of their reference buffer equals paintColor.
  void FloodFillWithTreshold(int x, int y);           // bucket on the colours of `pixels`
  void FloodFillMaskOnlyWithThreshold(int x, int y);  // bucket following the mask image
  void LockAreaFillWithThresholdMaskOnly(int x, int y);
  void LockMaskFillWithThreshold(int x, int y);  // a channel may also match paintColor
  void CreateAreaLockMask(int x, int y);         // the mask lock with a mask image, else the canvas lock
  bool CompareThreshold(uint8_t a, uint8_t b) const;

  // ---- pattern painting (brush_ops.cpp, pattern_fill_ops.cpp) ----
  // The tile anchored to the picture: pixel (x, y) gets pattern pixel (x mod width, y mod
  // height). The pattern fills run whatever the start colour and replace lockMaskPixels.
  void DrawPatternCircle(int x, int y);
  void DrawLineWithPattern(platform::Vec2 start, platform::Vec2 end);
  void DrawPatternPaintBucketCircle(int x, int y);           // the one pixel (x, y) through the gate
  void FloodFillPatternWithTreshold(int x, int y);           // region grown on `pixels`
  void FloodFillPatternMaskOnlyWithThreshold(int x, int y);  // region grown on the mask

  // ---- stickers, spray and magic brush (stamp_tools.cpp, brush_ops.cpp) ----
  // Sticker and spray stamps are moved inside the picture (never onto row 0), not clipped;
  // stickers ignore the lock. A spray dab rebuilds its stamp first.
  void DrawSprayBrush(int px, int py);
  void DrawSticker(int px, int py);
  void DrawMagicCircle(int x, int y);
  void DrawMagicLine(platform::Vec2 start, platform::Vec2 end);
  void ChangeMagicColor();  // per frame, before MousePaint

  // ---- history, clearing, stored pictures, navigation ----
  int32_t RedoIndex() const { return redoIndex; }
  void RedoIndex(int32_t value);
  void OnUndoButtonClicked();
  void OnRedoButtonClicked();
  void OnClearButtonClicked();
  void SaveImage(const std::string& key);
  std::optional<platform::PageBuffer> LoadImage(const std::string& key);
  void OnHomeButtonClicked();
  void GotoNextLevel();
  void GotoPreviousLevel();
  void QuitApplication();

  // ---- scripted access ----
  bool Invoke(std::string_view operation, const platform::Args& args) override;
  bool SetField(std::string_view field, const platform::Args& args) override;
  // A field's value as text (for the driver's `get`); nullopt for an unknown name.
  std::optional<std::string> GetField(std::string_view field) const override;

  // The buffers as the pixel code sees them.
  brushes::PaintTarget Target();
  // The pattern tile as the pixel code reads it; an empty tile when none is built.
  brushes::PatternTile CurrentPatternTile() const;
  // One uniform draw from {0, 1} of the shared generator: the spray's and the magic brush's
  // choice between solid and blended paint.
  static int RandomBit();
  size_t PictureBytes() const { return size_t(texWidth) * size_t(texHeight) * 4; }

 private:
  void HistoryStart();
  void UploadNow();  // clear, undo and redo upload at once, without the flag
  bool BoardRay();   // camera ray against layer 0; the hit goes to `hit`
  bool PressGuardOpen() const;
  int64_t openedFrame_ = 0;
  double openedTime_ = 0;
  bool pressAccepted_ = false;  // the press under way began on this canvas, past the guard
  platform::Vec2 HitToPixel() const;
  // Board ray; on a hit pixelUVOld/pixelUV advance (both to the hit after a miss), on a miss
  // wentOutside is set. Answers whether it hit.
  bool MovePointerOnBoard();
  platform::Renderer* BoardRenderer() const;
  void ShowMusicState();  // the music toggle's image from the listener volume
  // The fill's view over `reference` and the lock, which it creates when missing.
  brushes::FillView FillOver(const platform::PageBuffer& reference);

  // The fills' span stack and their record of what they marked in lockMaskPixels.
  brushes::FillScratch fillScratch_;
};
