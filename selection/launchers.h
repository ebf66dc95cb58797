// Opening a picture: the hand-over from a selection scene to "PaintScene". A launcher writes
// the index it opens under the key prefix (an integer, saved at once), sets the canvas's
// statics ColoringBookManager::ID (the picture's preference key) and, except LoadColoring,
// ColoringBookManager::maskTexIndex (its line art, -1 for a blank sheet), then loads
// "PaintScene". ScrollListManager::LoadGame (launchers.cpp) is the carousel's launcher.
//
// One picture index names the carousel's child i, the key with suffix i (or item i's own key,
// for a player's picture), the button that opens picture i and entry i of the canvas's
// maskTexList.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"

// The sheet grid's launcher for pictures with line art, and two scene shortcuts.
class LoadScene : public platform::Behaviour {
 public:
  std::string saveIndexString = "ColoringList";  // scene
  // Item i's key when it is not the index key (see ScrollListManager::itemKeys).
  std::vector<std::string> itemKeys;  // scene
  // Entries of the canvas's maskTexList: an index at or past it opens a blank sheet rather
  // than a line art the canvas does not have. -1: not checked.
  int32_t maskCount = -1;  // scene

  void LoadGame(int32_t index);  // picture `index` with line art `index`
  void LoadGame22();             // "PaintScene" again, with the statics as they stand
  void LoadGameS();              // the sheet grid, "LevelScene"

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};

// What LoadColoring and LoadBlankSheet share: the key prefix and item keys, `LoadGame INDEX`
// and the field `saveIndexString` for the script driver.
class KeyLauncher : public platform::Behaviour {
 public:
  std::string saveIndexString = "ColoringList";  // scene
  std::vector<std::string> itemKeys;             // scene

  virtual void LoadGame(int32_t index) = 0;

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};

// A new picture key with the line art of the previous launch: maskTexIndex stays as it is
// (-1, a blank sheet, when nothing was launched in this process).
class LoadColoring : public KeyLauncher {
 public:
  void LoadGame(int32_t index) override;
};

// The sheet grid's launcher for its plain sheets: a new picture key and no line art, whatever
// was launched before (LoadColoring would keep that picture's outlines on the sheet and store
// the sheet at that picture's size under the sheet's key).
class LoadBlankSheet : public KeyLauncher {
 public:
  void LoadGame(int32_t index) override;
};

namespace selection {

// The preference key of item `index`: its entry in `itemKeys` when there is a non-empty one,
// else the prefix followed by the index in decimal digits.
std::string ItemKey(const std::string& prefix, const std::vector<std::string>& itemKeys, int32_t index);

// Step 1 of every launcher: the index under the prefix, saved at once.
void RememberLaunch(const std::string& prefix, int32_t index);

}  // namespace selection
