// "LevelScene", the sheet grid.
#pragma once

#include <string>
#include <vector>

#include "app/picture_list.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace app {

void BuildLevelScene(platform::Scene& scene);

// Puts on the grid cells near the view the thumbnail of their picture's stored progress,
// from the cache the carousel fills (the picture opened last decoded again, once a visit),
// and their line art: the cells in view before the first frame, the others within a
// column of it a few each frame, nearest first. Cells further away give theirs back.
class GridThumbnails : public platform::Behaviour {
 public:
  struct Cell {
    platform::Image* image = nullptr;  // the card's
    PictureEntry picture;
    bool shown = false;
  };
  std::vector<Cell> cells;
  platform::UiRect* view = nullptr;  // the grid's scrolling view
  float pitch = 0;                   // reference pixels from one column to the next
  static constexpr int kCellsPerFrame = 2;

  void Start() override;
  void Update() override;

 private:
  // Unloads the cells beyond two columns of the view, then loads up to `limit` of those
  // within `margin` columns of it (all in view: margin 0); with a margin, a picture larger
  // than the largest card counts as `limit` (it takes a full-size decode).
  void ShowNear(float margin, int limit);
  bool refreshed_ = false;
};

}  // namespace app
