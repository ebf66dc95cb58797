// The pictures the list scenes offer, in list order: our line-art pictures, the blank
// sheets, then the player's own PNG files from the data folder's "pictures" folder, sorted
// by name. The position in this list is the picture's index everywhere: the carousel's item,
// the grid's cell, the canvas's mask entry (MaskImages in app/assets.h) and, for our own
// pictures and the sheets, the stored key "ColoringList" + index.
//
// A player's file may declare up to 4096 x 4096 pixels (64 MB decoded), and a folder may
// hold hundreds: the list reads only each file's size from its header, the cards show line
// art scaled down to their largest size (LineArtThumbnail, made when a card comes near the
// view), and the full line art is decoded only for the canvas that opens the picture.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/task.h"
#include "platform/texture.h"

namespace app {

struct PictureEntry {
  std::string key;                 // the preference key of its stored progress
  platform::TexturePtr lineArt;    // ours: the line art, kept in memory; else nullptr
  std::string fileName;            // a player's picture: its file name; else empty
  std::string path;                // a player's picture: its file; else empty
  int width = 1024, height = 576;  // the picture's size, which its canvas and stored progress take
  // A blank sheet has none.
  bool hasLineArt() const { return lineArt || !path.empty(); }
};

// The full line art of `picture`, for the canvas that opens it (nullptr for a blank sheet):
// ours as kept, a player's decoded from its file again. A file that no longer decodes gives
// clear line art of the listed size (logged), so that the canvas keeps the size the stored
// progress was made at.
platform::TexturePtr LineArt(const PictureEntry& picture);
// The line art for a card: no larger than selection::ThumbnailSize, so the full line art
// itself when it fits, else scaled down. A player's is kept in a cache whose thumbnails no
// card shows are bounded to kUnshownLineArtBytes (least recently shown dropped first). A
// file that turns out not to decode gives nullptr (logged once) and leaves the list at the
// next refresh.
platform::TexturePtr LineArtThumbnail(const PictureEntry& picture);
inline constexpr size_t kUnshownLineArtBytes = size_t(48) << 20;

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

// Reads ahead of the list scenes, so that the first visit of the list does not wait for it:
// our line art one file a frame, the player's file headers a batch a frame, then the card
// line art of the pictures the list opens on (the one opened last and its neighbours). Put
// it in a scene the player waits in (the splash). Whatever it has not read when its scene
// ends is read when the list needs it.
class PicturePreloader : public platform::Behaviour {
 public:
  float delay = 0.8f;  // seconds before the first file: after the splash's intro
  void Start() override;

 private:
  platform::Task Preload();
};

// A player's image as line art: laid over white paper, dark pixels become black outlines and
// light ones transparent, with a soft ramp between so that edges stay smooth.
platform::TexturePtr LineArtFromImage(const platform::Texture& image);
// The same in place, for an RGBA8 image no longer needed as it is (no second full-size copy).
void MakeLineArt(platform::Texture& image);

}  // namespace app
