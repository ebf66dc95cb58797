// "LevelScene": every picture and blank sheet in a grid that scrolls sideways, by dragging or
// with the hold-to-scroll arrows. A cell with line art opens through LoadScene, a plain sheet
// through LoadBlankSheet (LoadColoring, beside them, keeps the line art of the previous
// launch, so it would put a picture's outlines on a sheet). The end of the grid is kept free
// for the promotion list ("MoreGamesSlot"), the bottom strip for the banner.
#include "app/level_scene.h"

#include <algorithm>
#include <cmath>

#include "app/audio_objects.h"
#include "app/list_widgets.h"
#include "app/picture_list.h"
#include "app/promo_ui.h"
#include "app/ui_kit.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/scroll_rect.h"
#include "selection/launchers.h"
#include "selection/scroll_list_manager.h"
#include "selection/thumbnail_cache.h"
#include "shell/scroll.h"

using namespace platform;

namespace app {
namespace {

// Reference pixels: the 1280 x 720 reference in landscape, 700 x 1120 in portrait.
struct GridLayout {
  int rows;
  Vec2 cellBox;                                    // a card fits inside
  Vec2 pitch;                                      // from one cell's centre to the next
  float viewLeft, viewRight, viewTop, viewBottom;  // insets of the view from the screen
  float promoWidth;                                // room at the end of the grid for the promotion list
};

GridLayout LayoutFor(bool portrait) {
  if (portrait) return {4, {300, 169}, {330, 205}, 20, 20, 120, kBannerStrip + 120, 340};
  return {2, {330, 186}, {360, 240}, 130, 130, 120, kBannerStrip + 30, 380};
}

// A plain plate that takes no pointer, drawn before (under) the card placed after it.
void CellBacking(GameObject& content, const std::string& name, Vec2 centre, Vec2 size, ColorF color) {
  GameObject& plate = content.AddChild(name);
  plate.AddComponent<UiRect>().Place({0, 0}, centre, size);
  auto& image = plate.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = 3;
  image.raycastTarget = false;
}

}  // namespace

void GridThumbnails::Start() { ShowNear(0, static_cast<int>(cells.size())); }

void GridThumbnails::Update() { ShowNear(1, kCellsPerFrame); }

void GridThumbnails::ShowNear(float margin, int limit) {
  if (!view) return;
  const Rect v = view->ScreenRect();
  const float column = pitch * view->PixelsPerReference().x;
  const float centre = v.x + v.w / 2;
  // Horizontal distance of a cell from the view, in columns (0: in view).
  auto away = [&](const Cell& c) {
    const Rect r = c.image->gameObject().GetComponent<UiRect>()->ScreenRect();
    const float gap = std::max({v.x - (r.x + r.w), r.x - (v.x + v.w), 0.0f});
    return column > 0 ? gap / column : 0.0f;
  };
  std::vector<std::pair<float, Cell*>> wanted;
  bool dropped = false;
  for (Cell& c : cells) {
    if (!c.image) continue;
    const float a = away(c);
    if (c.shown && a > 2) {
      c.image->sprite = nullptr;
      ShowCardArt(c.image->gameObject(), nullptr);
      c.shown = false;
      dropped = true;
    } else if (!c.shown && a <= margin) {
      const Rect r = c.image->gameObject().GetComponent<UiRect>()->ScreenRect();
      wanted.push_back({std::fabs(r.x + r.w / 2 - centre), &c});
    }
  }
  if (dropped) ScrollListManager::TrimThumbnails();
  std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int done = 0;
  for (size_t i = 0; i < wanted.size() && done < limit; ++i) {
    Cell& c = *wanted[i].second;
    const PictureEntry& p = c.picture;
    const bool opened = p.key == ColoringBookManager::ID;
    c.image->sprite = ScrollListManager::Thumbnail(p.key, opened && !refreshed_, p.width, p.height);
    refreshed_ = refreshed_ || opened;
    ShowCardArt(c.image->gameObject(), LineArtThumbnail(p));
    c.shown = true;
    // A picture larger than the largest card takes a full-size decode: after the first
    // frame (margin 0: every cell in view), one such a frame.
    const bool large = selection::ThumbnailSize(p.width, p.height) != std::pair{p.width, p.height};
    done += large && margin > 0 ? limit : 1;
  }
}

void BuildLevelScene(Scene& scene) {
  AddAudioObjects(scene);
  GameObject& camObj = scene.CreateObject("Main Camera");
  camObj.AddComponent<Camera>().backgroundColor = palette::kCream;
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  const bool portrait = Screen::width() < Screen::height();
  const GridLayout g = LayoutFor(portrait);
  const std::vector<PictureEntry>& pictures = RefreshPictureList();

  GameObject& launchers = scene.CreateObject("Launchers");
  auto& withArt = launchers.AddComponent<LoadScene>();
  auto& plain = launchers.AddComponent<LoadBlankSheet>();
  launchers.AddComponent<LoadColoring>().itemKeys = withArt.itemKeys;
  withArt.maskCount = static_cast<int32_t>(pictures.size());
  for (const PictureEntry& p : pictures) withArt.itemKeys.push_back(p.key);
  plain.itemKeys = withArt.itemKeys;
  LoadScene* art = &withArt;
  LoadBlankSheet* sheet = &plain;

  GameObject& ui = MakeUiRoot(scene, "Canvas", true);
  GameObject& view = ui.AddChild("GridView");
  view.AddComponent<UiRect>().Stretch(g.viewLeft, g.viewTop, g.viewRight, g.viewBottom);
  view.AddComponent<Image>().color = {1, 1, 1, 0};  // catches drags between the cells
  auto& scrollView = view.AddComponent<ScrollRect>();
  scrollView.vertical = false;

  const int columns = (static_cast<int>(pictures.size()) + g.rows - 1) / g.rows;
  GameObject& content = view.AddChild("GridContent");
  auto& contentRect = content.AddComponent<UiRect>();
  const float gridWidth = columns * g.pitch.x;
  contentRect.Place({0, 0}, {0, 0}, {gridWidth + g.promoWidth, g.rows * g.pitch.y}, {0, 0});
  scrollView.content = &content;

  auto& thumbs = scene.CreateObject("GridThumbnails").AddComponent<GridThumbnails>();
  thumbs.view = view.GetComponent<UiRect>();
  thumbs.pitch = g.pitch.x;
  int currentColumn = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const int col = index / g.rows, row = index % g.rows;
    const PictureEntry& p = pictures[i];
    auto open = p.hasLineArt() ? std::function<void()>([art, index] { art->LoadGame(index); })
                               : std::function<void()>([sheet, index] { sheet->LoadGame(index); });
    const Vec2 centre{(col + 0.5f) * g.pitch.x, (row + 0.5f) * g.pitch.y};
    const Vec2 size = FitPicture(p, g.cellBox);
    // Under the card: a soft shadow, and round a blank sheet (which has no outline of its own)
    // a thin frame, so that white paper does not fade into the cream background.
    CellBacking(content, "Sheet" + std::to_string(i) + "Shadow", {centre.x + 5, centre.y + 7},
                {size.x + 4, size.y + 4}, {0.35f, 0.25f, 0.1f, 0.16f});
    if (!p.hasLineArt())
      CellBacking(content, "Sheet" + std::to_string(i) + "Frame", centre, {size.x + 4, size.y + 4},
                  {0.78f, 0.74f, 0.66f, 1});
    Button& cell = PictureCard(content, "Sheet" + std::to_string(i), p, size, ClickThen(open));
    cell.gameObject().GetComponent<UiRect>()->Place({0, 0}, centre, size);
    thumbs.cells.push_back({cell.gameObject().GetComponent<Image>(), p});
    if (p.key == ColoringBookManager::ID) currentColumn = col;
  }
  // The promotion list's place, after the last column.
  GameObject& promo = content.AddChild("MoreGamesSlot");
  promo.AddComponent<UiRect>().Place({0, 0}, {gridWidth + g.promoWidth / 2, g.rows * g.pitch.y / 2},
                                     {g.promoWidth - 40, g.rows * g.pitch.y - 40});
  BuildMoreGameList(promo, portrait);
  // Open on the column of the picture opened last.
  if (columns > 1)
    scrollView.SetHorizontalNormalizedPosition(static_cast<float>(currentColumn) / (columns - 1));

  // Hold-to-scroll arrows: beside the grid in landscape, beneath it in portrait.
  auto& scroll = view.AddComponent<Scroll>();
  const float arrowSize = 88;
  const Vec2 backAnchor = portrait ? Vec2{0, 1} : Vec2{0, 0.5f};
  const Vec2 nextAnchor = portrait ? Vec2{1, 1} : Vec2{1, 0.5f};
  const float arrowY = portrait ? -(kBannerStrip + 64) : (g.viewTop - g.viewBottom) / 2;
  GameObject& back = ArrowButton(ui, "ScrollBackButton", "back", palette::kOrange, backAnchor,
                                 {portrait ? 120.0f : 64.0f, arrowY}, arrowSize, ClickThen(nullptr));
  GameObject& next = ArrowButton(ui, "ScrollForwardButton", "forward", palette::kOrange, nextAnchor,
                                 {portrait ? -120.0f : -64.0f, arrowY}, arrowSize, ClickThen(nullptr));
  scroll.TopButton = &back.AddComponent<ScrollButton>();
  scroll.DowButton = &next.AddComponent<ScrollButton>();

  // The top bar, drawn over the grid's edge.
  IconButton(ui, "HomeButton", "home", palette::kSun, {0, 0}, {64, 60}, 88,
             ClickThen([] { SceneManager::Get().LoadScene("HomeScene"); }));
  Label(ui, "Title", "All my pictures", portrait ? 44 : 52, palette::kInk, {0.5f, 0}, {0, 60},
        {portrait ? 440.0f : 800.0f, 80});
}

}  // namespace app
