// Folders and plain files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Files {
 public:
  // Where preferences and the log live: set by --data-dir, else $XDG_DATA_HOME/coloring-book,
  // else ~/.local/share/coloring-book (else ./coloring-book-data when there is no $HOME).
  // Created on first use. Main thread only.
  static const std::string& DataDir();
  static void SetDataDir(const std::string& dir);  // empty: back to the default
  // The temporary cache folder ($XDG_CACHE_HOME/coloring-book or ~/.cache/coloring-book),
  // created on first use.
  static const std::string& TemporaryCachePath();
  static void SetTemporaryCachePath(const std::string& dir);  // empty: back to the default
  // The folder holding the game's art and sounds (set by the app from its own location).
  static const std::string& AssetDir();
  static void SetAssetDir(const std::string& dir);

  static bool MakeDirs(const std::string& dir);  // with parents; true when it is a folder now
  // Writes atomically (temporary file in the same folder, fsync, rename): after a crash the
  // path holds the old bytes or the new ones. False on failure, logged.
  static bool WriteBytes(const std::string& path, const uint8_t* data, size_t size);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);  // nullopt: logged
};

}  // namespace platform
