// The painting screen's tool controls, built in code and bound to the canvas.
#include "app/paint_tools_ui.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "app/assets.h"
#include "app/paint_layout.h"
#include "app/ui_kit.h"

using namespace platform;
namespace pl = app::paint_layout;

namespace app {

namespace {

UiRect& Centred(GameObject& parent, const std::string& name, float size) {
  auto& rect = parent.AddChild(name).AddComponent<UiRect>();
  rect.Place({0, 0}, {0, 0}, {size, size});
  return rect;
}

Image& Disc(GameObject& object, ColorF color, float diameter) {
  auto& image = object.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = diameter / 2;
  return image;
}

// A dark ring drawn behind a chosen control; `round` for discs, else a rounded square.
UiRect& Ring(GameObject& parent, const std::string& name, float size, bool round) {
  UiRect& rect = Centred(parent, name, size);
  auto& image = rect.gameObject().AddComponent<Image>();
  image.color = palette::kInk;
  image.cornerRadius = round ? size / 2 : size * 0.3f;
  image.raycastTarget = false;
  return rect;
}

// A white rounded backing that fills its parent and catches presses between the controls.
void Backing(GameObject& parent, float radius) {
  Panel(parent, parent.name + "Backing", palette::kBar, radius, 0, 0, 0, 0);
}

struct ToolSpec {
  ToolButton tool;
  const char* name;
  const char* icon;
  ColorF plate;
  int menu;  // the panel it opens (MainManager::OpenMenu), 0 none
  void (ColoringBookManager::*handler)();
};

void OpenAndRun(ColoringBookManager* c, MainManager* menu, const ToolSpec& t) {
  if (t.menu) menu->OpenMenu(t.menu);
  (c->*t.handler)();
}

Image& Child(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, ColorF color,
             float radius) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<UiRect>().Place(anchor, pos, size);
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = radius;
  image.raycastTarget = false;
  return image;
}

// The bucket: a switch of the pencil and the pattern brush rather than a tool of its own.
// An orange rim, a face that is pale while the switch is off and bright orange while it is
// on, a small on/off track in its corner, and a badge with the tool it belongs to. The
// canvas tints the button's target graphic grey (off) or white (on): that is the track's
// knob, as on any switch. SelectionMarks keeps the rest in step.
Button& BuildBucketSwitch(GameObject& strip, ColoringBookManager* c, MainManager* m, SelectionMarks& marks) {
  GameObject& o = strip.AddChild("BucketButton");
  o.AddComponent<UiRect>().Place({0, 0}, {0, 0}, {pl::kTool, pl::kTool});
  auto& rim = o.AddComponent<Image>();
  rim.color = palette::kOrange;
  rim.cornerRadius = pl::kTool * 0.28f;
  GameObject& faceObj = o.AddChild("BucketButtonFace");
  faceObj.AddComponent<UiRect>().Stretch(4, 4, 4, 4);
  auto& face = faceObj.AddComponent<Image>();
  face.cornerRadius = pl::kTool * 0.28f - 4;
  face.raycastTarget = false;
  GameObject& glyph = o.AddChild("BucketButton icon");
  glyph.AddComponent<UiRect>().Stretch(16, 9, 8, 15);
  auto& icon = glyph.AddComponent<Image>();
  icon.sprite = AssetSprite("icons/bucket.png");
  icon.raycastTarget = false;
  glyph.AddComponent<IconSharpness>();
  Image& track = Child(o, "BucketSwitchTrack", {1, 1}, {-19, -10}, {30, 16}, palette::kMist, 8);
  Image& knob = Child(track.gameObject(), "BucketSwitchKnob", {0, 0.5f}, {8, 0}, {12, 12}, colors::kWhite, 6);
  Image& badge = Child(o, "BucketOwner", {0, 0}, {15, 15}, {24, 24}, palette::kCoral, 12);
  Image& badgeIcon =
      Child(badge.gameObject(), "BucketOwnerIcon", {0.5f, 0.5f}, {0, 0}, {18, 18}, colors::kWhite, 0);
  badgeIcon.sprite = AssetSprite("icons/pencil.png");

  auto& button = o.AddComponent<Button>();
  button.targetGraphic = &knob;
  button.pressedTint = colors::kWhite;  // the face shows presses (PressShade)
  // The switch turns bucket mode on and off for the pencil and the pattern brush.
  button.AddListener(WithClick(m, [c] {
    c->SetPaintBucketMode(!c->paintBucketMode);
    c->OnChangeBrushSizeMenuButtonClicked();
  }));
  auto& shade = o.AddComponent<PressShade>();
  shade.button = &button;
  shade.plate = &face;
  marks.bucket = {&face, &shade, &track, knob.gameObject().GetComponent<UiRect>(), &badge, &badgeIcon};
  return button;
}

// Builds the column of tool buttons and the bucket switch at its end; answers their
// rectangles in ToolButton order.
std::array<UiRect*, kToolButtons> BuildTools(GameObject& strip, ColoringBookManager& canvas,
                                             MainManager& menu, SelectionMarks& marks,
                                             PaintToolsLayout& layout) {
  using C = ColoringBookManager;
  const ToolSpec specs[kToolButtons - 1] = {
      {ToolButton::Pencil, "PencilButton", "pencil", palette::kCoral, 3, &C::OnPencilButtonClicked},
      {ToolButton::Marker, "MarkerButton", "marker", palette::kGrape, 3, &C::OnMarkerButtonClicked},
      {ToolButton::Spray, "SprayButton", "spray", palette::kSea, 3, &C::OnSprayButtonClicked},
      {ToolButton::Eraser, "EraserButton", "eraser", palette::kPink, 3, &C::OnEraserButtonClicked},
      {ToolButton::Sticker, "StickerButton", "sticker", palette::kSun, 2, &C::OnStickerButtonClicked},
      {ToolButton::Pattern, "PatternButton", "pattern", palette::kLeaf, 1, &C::OnPatternButtonClicked},
      {ToolButton::Magic, "MagicButton", "magic", palette::kTeal, 3, &C::OnMagicButtonClicked},
  };
  GameObject& backing = strip.AddChild("ToolColumnBacking");
  layout.stripBacking = &backing.AddComponent<UiRect>();
  auto& backingImage = backing.AddComponent<Image>();
  backingImage.color = palette::kBar;
  backingImage.cornerRadius = 24;
  marks.toolRing = &Ring(strip, "ToolRing", pl::kTool + 14, false);
  std::array<UiRect*, kToolButtons> rects{};
  ColoringBookManager* c = &canvas;
  MainManager* m = &menu;
  for (const ToolSpec& spec : specs) {
    Button& b = IconButton(strip, spec.name, spec.icon, spec.plate, {0, 0}, {0, 0}, pl::kTool,
                           WithClick(m, [c, m, spec] { OpenAndRun(c, m, spec); }));
    rects[static_cast<size_t>(spec.tool)] = b.gameObject().GetComponent<UiRect>();
  }
  Button& bucket = BuildBucketSwitch(strip, c, m, marks);
  rects[static_cast<size_t>(ToolButton::Bucket)] = bucket.gameObject().GetComponent<UiRect>();
  canvas.paintBucketButton = &bucket;
  return rects;
}

// An item of a panel: a button of kItem reference pixels whose face is an inner graphic.
Button& Item(GameObject& panel, const std::string& name, ColorF outline, bool round, Image*& face,
             std::function<void()> onClick) {
  UiRect& rect = Centred(panel, name, pl::kItem);
  GameObject& o = rect.gameObject();
  auto& back = round ? Disc(o, outline, pl::kItem) : o.AddComponent<Image>();
  if (!round) {
    back.color = outline;
    back.cornerRadius = 14;
  }
  GameObject& inner = o.AddChild(name + " face");
  const float inset = round ? 4 : 6;
  inner.AddComponent<UiRect>().Stretch(inset, inset, inset, inset);
  face = round ? &Disc(inner, colors::kWhite, pl::kItem - 2 * inset) : &inner.AddComponent<Image>();
  face->raycastTarget = false;
  auto& button = o.AddComponent<Button>();
  button.targetGraphic = round ? static_cast<Graphic*>(face) : &back;
  button.pressedTint = {kButtonPressedShade, kButtonPressedShade, kButtonPressedShade, 1};
  button.AddListener(std::move(onClick));
  return button;
}

PaintToolsLayout::Grid BuildPanel(GameObject& holder, const std::string& name, int count, bool round,
                                  UiRect*& ring, const std::function<Button&(GameObject&, int)>& make) {
  GameObject& panel = holder.AddChild(name);
  PaintToolsLayout::Grid grid;
  grid.panel = &panel.AddComponent<UiRect>();
  Backing(panel, 24);
  panel.AddComponent<SlideIn>();
  ring = &Ring(panel, name + "Ring", pl::kItem + 10, round);
  for (int i = 0; i < count; ++i) grid.items.push_back(make(panel, i).gameObject().GetComponent<UiRect>());
  return grid;
}

}  // namespace

std::vector<Rgba> PaintPalette() {
  return {
      {255, 0, 0, 255},    {255, 140, 0, 255},   {255, 255, 255, 255}, {255, 214, 0, 255},
      {140, 210, 40, 255}, {0, 165, 80, 255},    {0, 190, 180, 255},   {40, 160, 255, 255},
      {35, 75, 215, 255},  {140, 70, 210, 255},  {255, 110, 190, 255}, {255, 195, 150, 255},
      {150, 90, 45, 255},  {120, 120, 125, 255}, {30, 30, 35, 255},    {200, 20, 110, 255},
  };
}

std::vector<int32_t> PaintBrushSizes() { return {4, 6, 8, 12, 20, 32}; }

std::vector<ColorF> PaintThemes() {
  return {
      {1.0f, 0.97f, 0.88f, 1},   // cream
      {0.83f, 0.93f, 1.0f, 1},   // sky
      {0.86f, 0.96f, 0.87f, 1},  // mint
      {0.93f, 0.89f, 1.0f, 1},   // lavender
      {1.0f, 0.9f, 0.86f, 1},    // peach
  };
}

std::function<void()> WithClick(MainManager* menu, std::function<void()> action) {
  return [menu, action = std::move(action)] {
    if (menu) menu->PlaySoundClick();
    if (action) action();
  };
}

void BuildToolControls(GameObject& ui, ColoringBookManager& canvas, MainManager& menu) {
  ColoringBookManager* c = &canvas;
  MainManager* m = &menu;
  auto& layout = ui.AddComponent<PaintToolsLayout>();
  auto& marks = ui.AddComponent<SelectionMarks>();
  layout.canvas = marks.canvas = c;

  canvas.paintColors = PaintPalette();
  canvas.brushesSize = PaintBrushSizes();
  canvas.stickers = StickerImages();
  canvas.customPatterns = PatternImages();
  canvas.sprayModeBrush = SprayImage();

  // The panels first, so that they slide in from behind the tool column.
  GameObject& holder = ui.AddChild("ToolPanels");
  layout.panels = &holder.AddComponent<UiRect>();
  auto swatch = [&](GameObject& panel, int i) -> Button& {
    Image* face = nullptr;
    Button& b = Item(panel, "Swatch" + std::to_string(i), palette::kMist, true, face,
                     WithClick(m, [c, i] { c->OnChangeColorButtonClicked(i); }));
    canvas.buttonColors.push_back(face);
    return b;
  };
  auto sticker = [&](GameObject& panel, int i) -> Button& {
    Image* face = nullptr;
    Button& b = Item(panel, "Sticker" + std::to_string(i), palette::kCream, false, face,
                     WithClick(m, [c, i] { c->OnStickerButtonClicked(i); }));
    canvas.buttonStickers.push_back(face);
    return b;
  };
  auto pattern = [&](GameObject& panel, int i) -> Button& {
    Image* face = nullptr;
    Button& b = Item(panel, "Pattern" + std::to_string(i), palette::kCream, false, face,
                     WithClick(m, [c, i] { c->OnPatternButtonClicked(i); }));
    canvas.buttonPatterns.push_back(face);
    face->preserveAspect = false;  // tiles fill their button
    return b;
  };
  layout.grids.push_back(BuildPanel(holder, "ColorPanel", static_cast<int>(canvas.paintColors.size()), true,
                                    marks.swatchRing, swatch));
  layout.grids.push_back(BuildPanel(holder, "StickerPanel", static_cast<int>(canvas.stickers.size()), false,
                                    marks.stickerRing, sticker));
  layout.grids.push_back(BuildPanel(holder, "PatternPanel", static_cast<int>(canvas.customPatterns.size()),
                                    false, marks.patternRing, pattern));
  marks.swatches = layout.grids[0].items;
  marks.stickers = layout.grids[1].items;
  marks.patterns = layout.grids[2].items;
  menu.ColorPanel = &layout.grids[0].panel->gameObject();
  menu.StickerPanel = &layout.grids[1].panel->gameObject();
  menu.PatternPanel = &layout.grids[2].panel->gameObject();
  menu.OpenMenu(3);  // the pencil's colours

  GameObject& strip = ui.AddChild("ToolColumn");
  layout.strip = &strip.AddComponent<UiRect>();
  layout.tools = marks.tools = BuildTools(strip, canvas, menu, marks, layout);

  // The size row: the colour indicator, then one button per brush size, dots growing.
  GameObject& row = ui.AddChild("SizeRow");
  layout.sizeRow = &row.AddComponent<UiRect>();
  Backing(row, 24);
  UiRect& frame = Centred(row, "ColorIndicatorFrame", pl::kIndicator);
  frame.anchoredPosition = {8 + pl::kIndicator / 2, pl::kSizeRowHeight / 2};
  // A rounded square, so that a pattern tile fits it as well as a colour or a sticker.
  Disc(frame.gameObject(), palette::kMist, 40);
  GameObject& back = frame.gameObject().AddChild("ColorIndicatorBack");
  back.AddComponent<UiRect>().Stretch(4, 4, 4, 4);
  Disc(back, colors::kWhite, 32);
  GameObject& indicator = back.AddChild("ColorIndicator");
  indicator.AddComponent<UiRect>().Stretch(4, 4, 4, 4);
  canvas.brushColorImage = &Disc(indicator, ColorF::From(canvas.paintColor), 24);
  canvas.brushColorImage->raycastTarget = false;

  auto& keys = ui.AddComponent<PaintShortcuts>();
  keys.canvas = c;
  for (int j = 0; j < static_cast<int>(canvas.brushesSize.size()); ++j) {
    Image* face = nullptr;
    Button& b = Item(row, "BrushSize" + std::to_string(j), palette::kMist, true, face,
                     WithClick(m, [c, j] { c->OnChangeBrushSizeButtonClicked(j); }));
    b.gameObject().GetComponent<UiRect>()->anchoredPosition = {
        8 + pl::kIndicator + 20 + pl::kItem / 2 + j * pl::kItemPitch, pl::kSizeRowHeight / 2};
    // An even scale, so each dot is plainly larger than the one before even where the sizes
    // are close (4 and 6); in the paint colour (SelectionMarks), on a dark rim inside a
    // white one, so that white shows on the white face and dark colours on the black face
    // of the chosen size.
    const int sizes = static_cast<int>(canvas.brushesSize.size());
    const float dot =
        pl::kDotSmallest + (sizes > 1 ? j * (pl::kDotLargest - pl::kDotSmallest) / (sizes - 1) : 0);
    Image* parent = face;
    const std::string base = "BrushSize" + std::to_string(j) + " dot";
    for (auto [suffix, extra, colour] :
         {std::tuple{" rim", 6.0f, colors::kWhite}, std::tuple{" edge", 3.0f, palette::kInk},
          std::tuple{"", 0.0f, palette::kSea}}) {
      GameObject& dotObj = parent->gameObject().AddChild(base + suffix);
      dotObj.AddComponent<UiRect>().Place({0.5f, 0.5f}, {0, 0}, {dot + extra, dot + extra});
      parent = &Disc(dotObj, colour, dot + extra);
      parent->raycastTarget = false;
    }
    marks.sizeDots.push_back(parent);
    canvas.buttonBrushesSize.push_back(&b);
    keys.sizes.push_back(&b);
  }
}

}  // namespace app
