// "PaintScene": the painting board under a top bar of history and navigation buttons.
#include "app/paint_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/ads_objects.h"
#include "app/assets.h"
#include "app/audio_objects.h"
#include "app/capture_preview.h"
#include "app/paint_layout.h"
#include "app/paint_tools_ui.h"
#include "app/ui_kit.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/time.h"

using namespace platform;

namespace app {

namespace pl = paint_layout;

namespace {
constexpr float kConfirmSeconds = 3;
constexpr float kClearX = 308;  // the clear button's centre, reference pixels from the left
}  // namespace

namespace paint_layout {

Vec2 PanelSize(int count, int columns) {
  const int cols = std::max(1, std::min(count, columns));
  const int rows = std::max(1, (count + columns - 1) / columns);
  return {2 * kPad + cols * kItemPitch - 8, 2 * kPad + rows * kItemPitch - 8};
}

Rect BoardArea(int screenW, int screenH) {
  const float s = UiScale(screenW, screenH, true);
  const float top = (kBar + kMargin) * s, margin = kMargin * s;
  if (Portrait(screenW, screenH)) {
    // An upright screen is narrow for a wide picture: the board takes the whole width but
    // for a thin edge, and all the height the rows leave.
    const float below = (kBoardGap + kPortraitRows + kMargin) * s, side = kPortraitSide * s;
    return {side, top, screenW - 2 * side, screenH - top - below};
  }
  const float left = (kMargin + kStrip + 8 + kPanelWidthLandscape + kMargin) * s;
  return {left, top, screenW - left - margin, screenH - top - margin};
}

}  // namespace paint_layout

Rect BoardScreenRect(int screenW, int screenH, int pictureW, int pictureH) {
  const Rect area = pl::BoardArea(screenW, screenH);
  const float fit = std::max(0.0f, std::min(area.w / pictureW, area.h / pictureH));
  const float w = pictureW * fit, h = pictureH * fit;
  // Centred in its area. In portrait the rows of tools follow right beneath the board, so
  // the board and the rows stand together in the middle, with equal room above and below.
  const float y = area.y + (area.h - h) / 2;
  return Rect{area.x + (area.w - w) / 2, y, w, h};
}

std::optional<Vec2> PictureToScreen(const ColoringBookManager& canvas, float x, float y) {
  auto* filter = canvas.gameObject().GetComponent<MeshFilter>();
  Camera* camera = Camera::main();
  if (!filter || !filter->mesh || filter->mesh->vertices.size() < 4 || !camera) return std::nullopt;
  const auto& v = filter->mesh->vertices;  // bottom-left, top-left, top-right, bottom-right
  const float u = (x + 0.5f) / canvas.texWidth, t = (y + 0.5f) / canvas.texHeight;
  return camera->WorldToScreenPoint(v[0] + (v[3] - v[0]) * u + (v[1] - v[0]) * t);
}

void BoardLayout::Place() {
  const int w = Screen::width(), h = Screen::height();
  placedW_ = w;
  placedH_ = h;
  if (camera) {
    camera->orthographicSize = h / 2.0f;
    camera->gameObject().localPosition = {w / 2.0f, h / 2.0f, -10};
  }
  // World units are screen pixels with y up, so the corners map straight across.
  const Rect r = BoardScreenRect(w, h, pictureW, pictureH);
  const Vec3 corners[4] = {
      {r.x, h - (r.y + r.h), 0},        // bottom-left
      {r.x, h - r.y, 0},                // top-left
      {r.x + r.w, h - r.y, 0},          // top-right
      {r.x + r.w, h - (r.y + r.h), 0},  // bottom-right
  };
  GameObject& board = gameObject();
  for (size_t i = 0; i < 4 && i < board.childCount(); ++i) board.GetChild(i)->SetWorldPosition(corners[i]);
}

void BoardLayout::Update() {
  if (Screen::width() == placedW_ && Screen::height() == placedH_) return;
  Place();
  if (auto* canvas = gameObject().GetComponent<ColoringBookManager>()) canvas->CreateFullScreenQuad();
}

void ConfirmTap::Press() {
  const double now = Time::unscaledTime();
  if (armedAt_ >= 0 && now - armedAt_ <= kConfirmSeconds) {
    armedAt_ = -1;
    if (hint) hint->SetActive(false);
    if (action) action();
    return;
  }
  armedAt_ = now;
  if (hint) hint->SetActive(true);
}

double ConfirmTap::ArmedFor() const { return armedAt_ < 0 ? -1 : Time::unscaledTime() - armedAt_; }

void ClearConfirmLook::Update() {
  const double t = confirm ? confirm->ArmedFor() : -1;
  if (plate) plate->color = t >= 0 ? ColorF{0.9f, 0.12f, 0.16f, 1} : rest;
  if (icon) {
    // A few quick wiggles that die away within half a second.
    const float fade = t >= 0 ? std::max(0.0f, 1 - static_cast<float>(t) / 0.5f) : 0;
    icon->anchoredPosition = {6 * fade * std::sin(static_cast<float>(t) * 2 * 3.14159265f * 9), 0};
  }
  if (tick && t >= 0) {
    const float k = 1 + 0.1f * std::sin(static_cast<float>(t) * 2 * 3.14159265f * 1.5f);
    tick->localScale = {k, k, 1};
  }
}

void ConfirmTap::Update() {
  if (armedAt_ >= 0 && Time::unscaledTime() - armedAt_ > kConfirmSeconds) {
    armedAt_ = -1;
    if (hint) hint->SetActive(false);
  }
}

namespace {

// Home, undo, redo and clear on the left; theme, music and screenshot on the right; the
// tool controls below and beside (app/paint_tools_ui.cpp).
void BuildTopBar(GameObject& ui, ColoringBookManager& canvas, MainManager& menu, Camera& camera,
                 const std::string& pictureName) {
  GameObject& bar = ui.AddChild("TopBar");
  auto& barRect = bar.AddComponent<UiRect>();  // full width along the top edge
  barRect.anchorMin = {0, 0};
  barRect.anchorMax = {1, 0};
  barRect.pivot = {0.5f, 0};
  barRect.sizeDelta = {0, pl::kBar};
  bar.AddComponent<Image>().color = palette::kBar;

  ColoringBookManager* c = &canvas;
  MainManager* m = &menu;
  const float y = pl::kBar / 2, size = pl::kBarButton;
  auto left = [&](const char* name, const char* icon, ColorF plate, float x,
                  std::function<void()> fn) -> Button& {
    return IconButton(bar, name, icon, plate, {0, 0}, {x, y}, size, WithClick(m, std::move(fn)));
  };
  auto right = [&](const char* name, const char* icon, ColorF plate, float x,
                   std::function<void()> fn) -> Button& {
    return IconButton(bar, name, icon, plate, {1, 0}, {-x, y}, size, WithClick(m, std::move(fn)));
  };
  Button& home = left("HomeButton", "home", palette::kSun, 48, [c] { c->OnHomeButtonClicked(); });
  canvas.undoButton = &left("UndoButton", "undo", palette::kSea, 140, [c] { c->OnUndoButtonClicked(); });
  canvas.redoButton = &left("RedoButton", "redo", palette::kSea, 216, [c] { c->OnRedoButtonClicked(); });

  // Clearing asks once: a second press within a few seconds clears.
  auto& confirm = bar.AddChild("ClearConfirm").AddComponent<ConfirmTap>();
  confirm.action = [c] { c->OnClearButtonClicked(); };
  ConfirmTap* confirmPtr = &confirm;
  Button& clear =
      left("ClearButton", "clear", palette::kCoral, kClearX, [confirmPtr] { confirmPtr->Press(); });
  auto& look = bar.AddComponent<ClearConfirmLook>();
  look.confirm = confirmPtr;
  look.plate = clear.targetGraphic;
  look.rest = palette::kCoral;
  if (Image* icon = IconOf(clear)) look.icon = icon->gameObject().GetComponent<UiRect>();

  auto& theme = ui.AddComponent<ThemeBackground>();
  theme.canvas = c;
  theme.camera = &camera;
  ThemeBackground* themePtr = &theme;
  right("ThemeButton", "theme", palette::kGrape, 200, [c, themePtr] {
    c->OnChangeThemeButtonClicked(false);
    themePtr->Apply();
  });
  // The music toggle shows the setting on its icon, so presses darken its plate.
  Button& music =
      right("MusicToggle", "music-on", palette::kLeaf, 124, [c] { c->OnMusicControllerButtonClicked(); });
  auto& shade = music.gameObject().AddComponent<PressShade>();
  shade.button = &music;
  shade.plate = music.targetGraphic;
  shade.rest = palette::kLeaf;
  music.targetGraphic = IconOf(music);
  canvas.musicButtonController = &music;
  canvas.musicButtonOn = AssetSprite("icons/music-on.png");
  canvas.musicButtonOff = AssetSprite("icons/music-off.png");
  Button& screenshot =
      right("ScreenshotButton", "camera", palette::kSea, 48, [c] { c->OnScreenshotButtonClicked(); });

  BuildToolControls(ui, canvas, menu);

  // Last, so that it shows above everything while it asks: a big red tick under the clear
  // button (a second way to say yes) with the words beside it for those who read.
  GameObject& hintObj = ui.AddChild("ClearHint");
  hintObj.AddComponent<UiRect>().Place({0, 0}, {kClearX - 44, pl::kBar + 4}, {340, 88}, {0, 0});
  auto& bubble = hintObj.AddComponent<Image>();
  bubble.color = palette::kInk;
  bubble.cornerRadius = 24;
  bubble.raycastTarget = false;
  Button& tick = IconButton(hintObj, "ClearConfirmButton", "check", {0.9f, 0.12f, 0.16f, 1}, {0, 0.5f},
                            {44, 0}, 72, WithClick(m, [confirmPtr] { confirmPtr->Press(); }));
  look.tick = &tick.gameObject();
  Label(hintObj, "ClearHintText", "Tap again to clear", 22, colors::kWhite, {0, 0.5f}, {88 + 122, 0},
        {240, 44});
  hintObj.SetActive(false);
  confirm.hint = &hintObj;
  BuildCapturePreview(ui, screenshot, menu, canvas.gameObject().GetComponent<Renderer>(),
                      pictureName);  // last of all: the preview covers the whole screen

  auto& keys = *ui.GetComponent<PaintShortcuts>();
  keys.home = &home;
  keys.undo = canvas.undoButton;
  keys.redo = canvas.redoButton;
  keys.modal = ui.FindChild("PreviewPanel");
  if (GameObject* card = keys.modal ? keys.modal->FindChild("PreviewCard") : nullptr)
    if (GameObject* close = card->FindChild("PreviewCloseButton"))
      keys.modalClose = close->GetComponent<Button>();
}

}  // namespace

void BuildPaintScene(Scene& scene) {
  AddAudioObjects(scene);
  AddCanvasAds(scene);
  GameObject& camObj = scene.CreateObject("Main Camera");
  auto& camera = camObj.AddComponent<Camera>();
  camera.backgroundColor = palette::kCream;

  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  // The board: quad mesh, its renderer and collider on layer 0, four corner markers.
  GameObject& board = scene.CreateObject("PaintingBoard");
  board.layer = 0;
  board.AddComponent<MeshFilter>();
  board.AddComponent<Renderer>().material = std::make_shared<Material>(Shader::Unlit, "Board");
  board.AddComponent<MeshCollider>();
  for (int i = 0; i < 4; ++i) board.AddChild("Corner" + std::to_string(i));

  const int index = ColoringBookManager::maskTexIndex;
  const std::vector<TexturePtr> masks = MaskImagesFor(index);  // a player's line art read for this visit
  auto& layout = board.AddComponent<BoardLayout>();
  layout.camera = &camera;
  std::string pictureName = "sheet";  // a blank sheet
  if (index >= 0 && static_cast<size_t>(index) < masks.size() && masks[index]) {
    pictureName = std::filesystem::path(masks[index]->name).stem().string();
    layout.pictureW = masks[index]->width();
    layout.pictureH = masks[index]->height();
  }
  layout.Place();

  auto& canvas = board.AddComponent<ColoringBookManager>();
  canvas.maskTexMaterial = std::make_shared<Material>(Shader::Masked, "Masked board");
  canvas.maskTexList = masks;

  canvas.themes = PaintThemes();
  auto& menu = scene.CreateObject("ToolMenu").AddComponent<MainManager>();
  BuildTopBar(MakeUiRoot(scene, "Canvas", true), canvas, menu, camera, pictureName);
}

}  // namespace app
