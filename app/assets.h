// The game's art: loaded once per process and shared between scene visits.
#pragma once

#include <string>
#include <vector>

#include "platform/texture.h"
#include "platform/ui.h"

namespace app {

// Finds the asset folder: $COLORING_ASSET_DIR, else ../assets beside the executable's folder,
// else the source tree's assets/ the build was made from.
void LocateAssets(const char* argv0);

// A texture from assets/<relativePath>, cached; nullptr (logged once) when it can't be read.
platform::TexturePtr AssetTexture(const std::string& relativePath);
platform::SpritePtr AssetSprite(const std::string& relativePath);

// The line-art pictures offered for colouring, in list order, followed by any mask image the
// driver added from a file (AddMaskImage answers its index).
const std::vector<platform::TexturePtr>& MaskImages();
int AddMaskImage(platform::TexturePtr texture);

}  // namespace app
