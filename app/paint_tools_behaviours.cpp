// The behaviours that keep the painting screen's controls placed, marked and on the keyboard.
#include <algorithm>
#include <cmath>

#include "app/assets.h"
#include "app/paint_layout.h"
#include "app/paint_scene.h"
#include "app/paint_tools_ui.h"
#include "app/ui_kit.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/time.h"

using namespace platform;
namespace pl = app::paint_layout;

namespace app {

namespace {

void SetShown(UiRect* rect, bool shown) {
  if (rect && rect->gameObject().activeSelf() != shown) rect->gameObject().SetActive(shown);
}

// Puts `ring` behind `target`, a sibling of the same parent; hides it without one.
void MarkWith(UiRect* ring, UiRect* target) {
  SetShown(ring, target != nullptr);
  if (ring && target) ring->anchoredPosition = target->anchoredPosition;
}

UiRect* At(const std::vector<UiRect*>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : nullptr;
}

}  // namespace

void PaintToolsLayout::Update() {
  const int w = Screen::width(), h = Screen::height();
  if (w == placedW_ && h == placedH_) return;
  placedW_ = w;
  placedH_ = h;
  Place(w, h);
}

void PaintToolsLayout::Place(int w, int h) {
  if (!strip || !panels || !sizeRow) return;
  const float s = UiScale(w, h, true);
  const float width = w / s;
  const bool portrait = pl::Portrait(w, h);
  const int columns = portrait ? pl::kPanelColumnsPortrait : pl::kPanelColumnsLandscape;
  const float top = pl::kBar + pl::kMargin;
  float panelsHeight = 0;
  for (const Grid& g : grids)
    panelsHeight = std::max(panelsHeight, pl::PanelSize(static_cast<int>(g.items.size()), columns).y);
  const float panelsWidth = pl::PanelSize(pl::kPanelColumnsPortrait * 2, columns).x;

  if (!portrait) {
    strip->Place({0, 0}, {pl::kMargin, top}, {pl::kStrip, pl::kStripLength}, {0, 0});
    panels->Place({0, 0}, {pl::kMargin + pl::kStrip + 8, top}, {panelsWidth, panelsHeight}, {0, 0});
    sizeRow->Place({0, 0}, {width / 2, pl::kBar / 2}, {pl::kSizeRowWidth, pl::kSizeRowHeight});
  } else {
    // The rows sit right beneath the board (which is centred with the rows, see BoardScreenRect).
    const int pw = canvas ? canvas->texWidth : ColoringBookManager::kDefaultWidth;
    const int ph = canvas ? canvas->texHeight : ColoringBookManager::kDefaultHeight;
    const Rect board = BoardScreenRect(w, h, pw, ph);
    const float below = (board.y + board.h) / s;
    const float y = below + pl::kBoardGap;
    // The whole row, the bucket's slot included, centred: nothing moves when the bucket
    // shows or hides.
    strip->Place({0, 0}, {(width - pl::kStripLength) / 2, y}, {pl::kStripLength, pl::kStrip}, {0, 0});
    sizeRow->Place({0, 0}, {width / 2, y + pl::kStrip + pl::kRowGap}, {pl::kSizeRowWidth, pl::kSizeRowHeight},
                   {0.5f, 0});
    panels->Place({0, 0}, {width / 2, y + pl::kStrip + pl::kRowGap + pl::kSizeRowHeight + pl::kRowGap},
                  {panelsWidth, panelsHeight}, {0.5f, 0});
  }
  if (stripBacking)
    stripBacking->Place({0, 0}, {0, 0},
                        portrait ? Vec2{pl::kStripLength, pl::kStrip} : Vec2{pl::kStrip, pl::kStripLength},
                        {0, 0});
  for (size_t i = 0; i < tools.size(); ++i) {
    const float along = 8 + pl::kTool / 2 + static_cast<float>(i) * pl::kToolPitch;
    if (tools[i])
      tools[i]->anchoredPosition = portrait ? Vec2{along, pl::kStrip / 2} : Vec2{pl::kStrip / 2, along};
  }
  for (const Grid& g : grids) {
    const int n = static_cast<int>(g.items.size());
    g.panel->Place({0.5f, 0}, {0, 0}, pl::PanelSize(n, columns), {0.5f, 0});
    if (auto* slide = g.panel->gameObject().GetComponent<SlideIn>())
      slide->from = portrait ? Vec2{0, 32} : Vec2{-48, 0};
    for (int k = 0; k < n; ++k)
      g.items[k]->anchoredPosition = {pl::kPad + pl::kItem / 2 + (k % columns) * pl::kItemPitch,
                                      pl::kPad + pl::kItem / 2 + (k / columns) * pl::kItemPitch};
  }
}

ToolButton SelectionMarks::CurrentTool(const ColoringBookManager& c) {
  switch (c.drawMode) {
    case DrawMode::Pencil: {
      // The eraser is the pencil in entry 2 while another entry stays chosen.
      const bool erasing =
          c.paintColors.size() > 2 && c.paintColor == c.paintColors[2] && c.selectedColorNumber != 2;
      return erasing ? ToolButton::Eraser : ToolButton::Pencil;
    }
    case DrawMode::Marker:
      return ToolButton::Marker;
    case DrawMode::Spray:
      return ToolButton::Spray;
    case DrawMode::Sticker:
      return ToolButton::Sticker;
    case DrawMode::Pattern:
      return ToolButton::Pattern;
    case DrawMode::Magic:
      return ToolButton::Magic;
  }
  return ToolButton::Pencil;
}

void SelectionMarks::Update() {
  if (!canvas) return;
  const ToolButton tool = CurrentTool(*canvas);
  MarkWith(toolRing, tools[static_cast<size_t>(tool)]);
  UiRect* bucketRect = tools[static_cast<size_t>(ToolButton::Bucket)];
  const bool bucketOn = canvas->paintBucketMode && bucketRect && bucketRect->gameObject().activeSelf();
  if (bucket.face && bucket.shade && bucket.track && bucket.knob) {
    // On: the face as bright as the rim, the track green with its knob to the right. Off: a
    // pale face (the icon stays white on it, so the switch reads as off, not as disabled).
    bucket.shade->rest = bucketOn ? palette::kOrange : ColorF{1.0f, 0.8f, 0.62f, 1};
    bucket.track->color = bucketOn ? palette::kLeaf : ColorF{0.62f, 0.64f, 0.7f, 1};
    bucket.knob->anchoredPosition = {bucketOn ? 22.0f : 8.0f, 0};
  }
  if (bucket.owner && bucket.ownerIcon) {
    const char* icon = tool == ToolButton::Pattern  ? "icons/pattern.png"
                       : tool == ToolButton::Eraser ? "icons/eraser.png"
                                                    : "icons/pencil.png";
    bucket.owner->color = tool == ToolButton::Pattern  ? palette::kLeaf
                          : tool == ToolButton::Eraser ? palette::kPink
                                                       : palette::kCoral;
    const Texture* shown = bucket.ownerIcon->sprite ? bucket.ownerIcon->sprite->texture.get() : nullptr;
    if (TexturePtr t = AssetTexture(icon); t && t.get() != shown) bucket.ownerIcon->sprite = Sprite::Whole(t);
  }
  // The dots show what a stroke paints: the paint colour, or the magic brush's colour of the
  // moment; ink for the sticker and the pattern, whose picture the indicator shows.
  const Image* indicator = canvas->brushColorImage;
  ColorF dot = palette::kInk;
  if (indicator && !indicator->sprite) dot = {indicator->color.r, indicator->color.g, indicator->color.b, 1};
  for (Image* d : sizeDots)
    if (d) d->color = dot;
  const bool colourTool =
      tool == ToolButton::Pencil || tool == ToolButton::Marker || tool == ToolButton::Spray;
  MarkWith(swatchRing, colourTool ? At(swatches, canvas->selectedColorNumber) : nullptr);
  MarkWith(stickerRing, At(stickers, canvas->selectedSticker));
  MarkWith(patternRing, At(patterns, canvas->selectedPattern));
}

void PaintShortcuts::Update() {
  auto press = [](Button* b) {
    if (b && IsLive(b->gameObject())) b->Click();  // Click itself respects `interactable`
  };
  if (modal && IsLive(*modal)) {
    if (Input::GetKeyDown(Key::Escape)) press(modalClose);
    return;
  }
  if (Input::GetKeyDown(Key::Z, {true, false})) press(undo);
  if (Input::GetKeyDown(Key::Y, {true, false}) || Input::GetKeyDown(Key::Z, {true, true})) press(redo);
  if (Input::GetKeyDown(Key::Escape)) press(home);
  const bool next = Input::GetKeyDown(Key::RightBracket), previous = Input::GetKeyDown(Key::LeftBracket);
  if (!canvas || !(next || previous)) return;
  // The neighbouring entry of the list; a size from outside the list steps to the nearest.
  const auto& list = canvas->brushesSize;
  const int n = static_cast<int>(std::min(list.size(), sizes.size()));
  int target = -1;
  auto at = std::find(list.begin(), list.end(), canvas->brushSize);
  if (at != list.end()) {
    target = static_cast<int>(at - list.begin()) + (next ? 1 : -1);
  } else {
    for (int j = 0; j < n; ++j)
      if (next ? list[j] > canvas->brushSize && (target < 0 || list[j] < list[target])
               : list[j] < canvas->brushSize && (target < 0 || list[j] > list[target]))
        target = j;
  }
  if (target >= 0 && target < n) press(sizes[target]);
}

void ThemeBackground::Apply() {
  if (!canvas || !camera || canvas->themes.empty()) return;
  int t = Preferences::GetInt(prefkeys::kTheme, 0);
  if (t < 0 || static_cast<size_t>(t) >= canvas->themes.size()) t = 0;
  camera->backgroundColor = canvas->themes[t];
}

void SlideIn::Update() {
  auto* rect = gameObject().GetComponent<UiRect>();
  if (!rect) return;
  const int64_t frame = Time::frameCount();
  if (frame != lastFrame_ + 1) startedAt_ = Time::unscaledTime();  // just became active
  lastFrame_ = frame;
  const float t =
      seconds > 0 ? std::clamp(static_cast<float>((Time::unscaledTime() - startedAt_) / seconds), 0.0f, 1.0f)
                  : 1;
  const float ease = 1 - (1 - t) * (1 - t) * (1 - t);
  rect->anchoredPosition = {from.x * (1 - ease), from.y * (1 - ease)};
}

}  // namespace app
