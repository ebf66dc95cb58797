// "PaintScene": the painting board under a top bar of history and navigation buttons.
#include "app/paint_scene.h"

#include <algorithm>

#include "app/assets.h"
#include "app/audio_objects.h"
#include "app/ui_kit.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/time.h"

using namespace platform;

namespace app {

namespace {
constexpr float kTopBar = 104;  // reference pixels
constexpr float kMargin = 16;
constexpr float kButton = 80;
constexpr float kConfirmSeconds = 3;
}  // namespace

Rect BoardScreenRect(int screenW, int screenH, int pictureW, int pictureH) {
  const float scale = UiScale(screenW, screenH);
  const float top = (kTopBar + kMargin) * scale;
  const float margin = kMargin * scale;
  const float availW = std::max(1.0f, screenW - 2 * margin);
  const float availH = std::max(1.0f, screenH - top - margin);
  const float fit = std::min(availW / pictureW, availH / pictureH);
  const float w = pictureW * fit, h = pictureH * fit;
  // Portrait screens keep the board at the top, leaving the space beneath for the tools.
  const float y = screenW < screenH ? top : top + (availH - h) / 2;
  return Rect{(screenW - w) / 2, y, w, h};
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
    if (hint) hint->gameObject().SetActive(false);
    if (action) action();
    return;
  }
  armedAt_ = now;
  if (hint) hint->gameObject().SetActive(true);
}

void ConfirmTap::Update() {
  if (armedAt_ >= 0 && Time::unscaledTime() - armedAt_ > kConfirmSeconds) {
    armedAt_ = -1;
    if (hint) hint->gameObject().SetActive(false);
  }
}

void BuildPaintScene(Scene& scene) {
  AddAudioObjects(scene);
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

  const auto& masks = MaskImages();
  auto& layout = board.AddComponent<BoardLayout>();
  layout.camera = &camera;
  const int index = ColoringBookManager::maskTexIndex;
  if (index >= 0 && static_cast<size_t>(index) < masks.size() && masks[index]) {
    layout.pictureW = masks[index]->width();
    layout.pictureH = masks[index]->height();
  }
  layout.Place();

  auto& canvas = board.AddComponent<ColoringBookManager>();
  canvas.maskTexMaterial = std::make_shared<Material>(Shader::Masked, "Masked board");
  canvas.maskTexList = masks;

  // The top bar.
  GameObject& ui = MakeUiRoot(scene);
  GameObject& bar = ui.AddChild("TopBar");
  auto& barRect = bar.AddComponent<UiRect>();  // full width, kTopBar tall, along the top edge
  barRect.anchorMin = {0, 0};
  barRect.anchorMax = {1, 0};
  barRect.pivot = {0.5f, 0};
  barRect.sizeDelta = {0, kTopBar};
  auto& barImage = bar.AddComponent<Image>();
  barImage.color = palette::kBar;

  const float y = kTopBar / 2;
  const float step = kButton + 20;
  ColoringBookManager* c = &canvas;
  IconButton(bar, "HomeButton", "home", palette::kSun, {0, 0}, {24 + kButton / 2, y}, kButton,
             [c] { c->OnHomeButtonClicked(); });
  canvas.undoButton =
      &IconButton(bar, "UndoButton", "undo", palette::kSea, {0, 0}, {24 + kButton / 2 + step * 1.5f, y},
                  kButton, [c] { c->OnUndoButtonClicked(); });
  canvas.redoButton =
      &IconButton(bar, "RedoButton", "redo", palette::kSea, {0, 0}, {24 + kButton / 2 + step * 2.5f, y},
                  kButton, [c] { c->OnRedoButtonClicked(); });

  // Clearing asks once: a second press within a few seconds clears.
  GameObject& clearObj = bar.AddChild("ClearConfirm");
  auto& confirm = clearObj.AddComponent<ConfirmTap>();
  confirm.action = [c] { c->OnClearButtonClicked(); };
  ConfirmTap* confirmPtr = &confirm;
  IconButton(bar, "ClearButton", "clear", palette::kCoral, {0, 0}, {24 + kButton / 2 + step * 4, y}, kButton,
             [confirmPtr] { confirmPtr->Press(); });
  Text& hint = Label(bar, "ClearHint", "Tap again to clear", 22, palette::kInk, {0, 0},
                     {24 + kButton + step * 4 + 130, y}, {240, 40});
  hint.gameObject().SetActive(false);
  confirm.hint = &hint;
}

}  // namespace app
