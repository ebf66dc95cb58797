// Where the player's own pictures go, and files there that never replace another.
#pragma once

#include <string>

namespace platform {

// The user's pictures folder, as the desktop names it: $XDG_PICTURES_DIR when set (tests
// and sandboxes point it elsewhere), else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), the file xdg-user-dir itself
// reads, else ~/Pictures. Read directly rather than through a helper program, so nothing is
// run. Empty without a home folder.
std::string PicturesFolder();

// Makes a new, empty file `folder`/`stem``extension`, or `stem`-2`extension`, -3 and so on,
// each tried with O_CREAT | O_EXCL, so an existing file is never opened, even one another
// program makes at the same moment. Answers its path, or empty (logged) when none can be
// made (no such folder, no permission, a hundred names taken).
std::string CreateNewFile(const std::string& folder, const std::string& stem, const std::string& extension);

}  // namespace platform
