// The game's art: loaded once per process and shared between scene visits.
#pragma once

#include <string>
#include <vector>

#include "platform/texture.h"
#include "platform/ui.h"

namespace app {

// Finds the asset folder: $COLORING_ASSET_DIR; else <prefix>/share/coloring-book when the
// executable runs installed as <prefix>/bin/coloring-book; else an assets/ folder in one of
// the executable's parent folders (a build tree); else, as a last resort, the source
// tree's assets/ the build was made from.
void LocateAssets(const char* argv0);

// A texture from assets/<relativePath>, cached; nullptr (logged once) when it can't be read.
platform::TexturePtr AssetTexture(const std::string& relativePath);
platform::SpritePtr AssetSprite(const std::string& relativePath);

// Our own line-art pictures, in list order.
const std::vector<platform::TexturePtr>& BuiltInMaskImages();
// The canvas's mask list: entry i is the line art of picture i of the picture list
// (app/picture_list.h; nullptr for a blank sheet, and for a player's picture, whose line art
// is read only when it is opened), followed by any mask image the driver added from a file
// (AddMaskImage answers its index).
const std::vector<platform::TexturePtr>& MaskImages();
// The list for a canvas that opens mask `index`: MaskImages() with that entry's line art
// read in full. Only the canvas holds it, so it goes when the canvas does.
std::vector<platform::TexturePtr> MaskImagesFor(int index);
int AddMaskImage(platform::TexturePtr texture);
// Builds MaskImages again from the picture list (RefreshPictureList calls it).
void RebuildMaskImages();

// The sticker pictures (256 x 256, transparent around), in the sticker panel's order.
const std::vector<platform::TexturePtr>& StickerImages();
// The seamless pattern tiles (128 x 128, opaque), in the pattern panel's order; their wrap
// mode is Repeat.
const std::vector<platform::TexturePtr>& PatternImages();
// The spray brush's shape: 128 x 128 white speckles whose alpha is the paint coverage;
// nullptr when the file can't be read.
platform::TexturePtr SprayImage();

// The asset files behind the lists above, in list order (relative to the asset folder).
const std::vector<std::string>& PictureFiles();
const std::vector<std::string>& StickerFiles();
const std::vector<std::string>& PatternFiles();
extern const char* const kSprayFile;

}  // namespace app
