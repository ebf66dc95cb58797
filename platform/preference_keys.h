// Every preference key of the game, declared once with the type of its value, so that no
// code spells a key out by hand and an int is never read back as a string.
//   Preferences::GetInt(prefkeys::kTheme.name)
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct IntKey {
  const char* name;
};
struct StringKey {
  const char* name;
};

namespace prefkeys {

inline constexpr IntKey kColoringList{"ColoringList"};  // also the prefix of PictureKey()
inline constexpr IntKey kTheme{"Theme"};
inline constexpr IntKey kMusicSetting{"MusicSetting"};
inline constexpr IntKey kSoundOn{"sound_on"};
inline constexpr IntKey kMusicOn{"music_on"};
inline constexpr IntKey kIsPainting{"isPainting"};
// The picture being painted before it is given a place in the list (base64 RGBA).
inline constexpr StringKey kUnchosenPicture{"0"};

// The stored picture at `index` of the list: "ColoringList" followed by the decimal index.
inline std::string PictureKey(int index) { return std::string(kColoringList.name) + std::to_string(index); }

// A player's own picture, a PNG file in the data folder's "pictures" folder, is stored under
// a key made from its file name ("ColoringListfile:owl.png"), so that adding or removing a
// file never moves another picture's progress. Keys are bound as SQL parameters: any text
// is safe in them.
inline constexpr const char* kPictureFileMarker = "file:";
inline std::string PictureFileKey(std::string_view fileName) {
  return std::string(kColoringList.name) + kPictureFileMarker + std::string(fileName);
}

}  // namespace prefkeys
}  // namespace platform
