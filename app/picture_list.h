// The pictures the list scenes offer, in list order: our line-art pictures, the blank
// sheets, then the player's own PNG files from the data folder's "pictures" folder, sorted
// by name. The position in this list is the picture's index everywhere: the carousel's item,
// the grid's cell, the canvas's mask entry (MaskImages in app/assets.h) and, for our own
// pictures and the sheets, the stored key "ColoringList" + index.
#pragma once

#include <string>
#include <vector>

#include "platform/texture.h"

namespace app {

struct PictureEntry {
  std::string key;               // the preference key of its stored progress
  platform::TexturePtr lineArt;  // nullptr: a blank sheet
  std::string fileName;          // a player's picture: its file name; else empty
};

inline constexpr int kBlankSheets = 3;

// The list as last refreshed (refreshed on first use).
const std::vector<PictureEntry>& PictureList();
// Looks at the player's folder again: files added since join, removed ones leave; a file
// already read and unchanged (same size and time) is not decoded again.
const std::vector<PictureEntry>& RefreshPictureList();

// The player's folder: <data folder>/pictures.
std::string PlayerPictureFolder();

// The PNG files of `folder` that may become pictures, sorted by name: regular files (or links
// to regular files inside the folder) whose name ends in ".png" in any case.
std::vector<std::string> PlayerPictureFiles(const std::string& folder);

// A player's image as line art: laid over white paper, dark pixels become black outlines and
// light ones transparent, with a soft ramp between so that edges stay smooth.
platform::TexturePtr LineArtFromImage(const platform::Texture& image);

}  // namespace app
