// "LevelScene", the sheet grid.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace app {

void BuildLevelScene(platform::Scene& scene);

// Puts on each grid cell the thumbnail of its picture's stored progress, from the cache the
// carousel fills (the picture opened last decoded again), once, before the first frame.
class GridThumbnails : public platform::Behaviour {
 public:
  struct Cell {
    platform::Image* image = nullptr;
    std::string key;
    int width = 1024, height = 576;
  };
  std::vector<Cell> cells;
  void Start() override;
};

}  // namespace app
