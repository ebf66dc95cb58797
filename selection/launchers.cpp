/*
 * Turns a picture index into the state the paint scene starts from. Each LoadGame first saves the
 * index as a preference, then writes the static fields of ColoringBookManager, and only then asks
 * SceneManager for the scene, so the values are in place before the load is requested. The
 * launchers differ in how they settle the line art: by looking at the carousel's children, by
 * comparing with a count, by leaving it alone or by clearing it. The Invoke and GetField methods
 * give the driver the same launches by name.
 */
#include "selection/launchers.h"

#include "canvas/coloring_book_manager.h"
#include "platform/args.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "selection/scroll_list_manager.h"

using namespace platform;

namespace selection {

std::string ItemKey(const std::string& prefix, const std::vector<std::string>& itemKeys, int32_t index) {
  // The range test comes before the element access. With the prefix "ColoringList" and two item
  // keys, index 1 gives its own key if that is not empty, while index 5 gives "ColoringList5".
  if (index >= 0 && static_cast<size_t>(index) < itemKeys.size() && !itemKeys[index].empty())
    return itemKeys[index];
  return prefix + std::to_string(index);
}

void RememberLaunch(const std::string& prefix, int32_t index) {
  // A prefix equal to the declared key's name is written through that key object, any other prefix
  // as a plain string; the name stored under is the same either way.
  if (prefix == prefkeys::kColoringList.name)
    Preferences::SetInt(prefkeys::kColoringList, index);
  else
    Preferences::SetInt(prefix, index);
  Preferences::Save();
}

}  // namespace selection

void ScrollListManager::LoadGame(int32_t index) {
  selection::RememberLaunch(saveIndexString, index);
  GameObject& container = gameObject();
  if (index >= 0 && static_cast<size_t>(index) < container.childCount()) {
    // A child without children of its own counts as a picture without line art. Index 4 of five
    // items gives 4 if that item has a child and -1 if it has none; index 5 takes the branch
    // below.
    ColoringBookManager::maskTexIndex =
        container.GetChild(static_cast<size_t>(index))->childCount() > 0 ? index : -1;
  } else {
    Log::Info("Picture list: no item " + std::to_string(index) + "; opening a blank sheet");
    ColoringBookManager::maskTexIndex = -1;
  }
  ColoringBookManager::ID = KeyOf(index);
  SceneManager::Get().LoadScene("PaintScene");
}

void LoadScene::LoadGame(int32_t index) {
  selection::RememberLaunch(saveIndexString, index);
  // With maskCount 12, index 11 keeps its line art and index 12 opens blank. A count of 0 makes
  // every index blank, and a negative count leaves only the test for a negative index.
  if (index < 0 || (maskCount >= 0 && index >= maskCount)) {
    Log::Info("Picture " + std::to_string(index) + " has no line art; opening a blank sheet");
    ColoringBookManager::maskTexIndex = -1;
  } else {
    ColoringBookManager::maskTexIndex = index;
  }
  ColoringBookManager::ID = selection::ItemKey(saveIndexString, itemKeys, index);
  SceneManager::Get().LoadScene("PaintScene");
}

void LoadScene::LoadGame22() { SceneManager::Get().LoadScene("PaintScene"); }

void LoadScene::LoadGameS() { SceneManager::Get().LoadScene("LevelScene"); }

void LoadColoring::LoadGame(int32_t index) {
  selection::RememberLaunch(saveIndexString, index);
  ColoringBookManager::ID = selection::ItemKey(saveIndexString, itemKeys, index);
  SceneManager::Get().LoadScene("PaintScene");
}

void LoadBlankSheet::LoadGame(int32_t index) {
  selection::RememberLaunch(saveIndexString, index);
  ColoringBookManager::maskTexIndex = -1;
  ColoringBookManager::ID = selection::ItemKey(saveIndexString, itemKeys, index);
  SceneManager::Get().LoadScene("PaintScene");
}

bool LoadScene::Invoke(std::string_view operation, const Args& args) {
  if (operation == "LoadGame") {
    ExpectArgs(args, 1);
    LoadGame(IntArg(args, 0));
  } else if (operation == "LoadGame22") {
    ExpectArgs(args, 0);
    LoadGame22();
  } else if (operation == "LoadGameS") {
    ExpectArgs(args, 0);
    LoadGameS();
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> LoadScene::GetField(std::string_view field) const {
  if (field == "saveIndexString") return saveIndexString;
  if (field == "maskCount") return std::to_string(maskCount);
  return std::nullopt;
}

// LoadGame is virtual, so this one dispatch runs the launch of whichever derived class the object
// is.
bool KeyLauncher::Invoke(std::string_view operation, const Args& args) {
  if (operation != "LoadGame") return false;
  ExpectArgs(args, 1);
  LoadGame(IntArg(args, 0));
  return true;
}

std::optional<std::string> KeyLauncher::GetField(std::string_view field) const {
  if (field == "saveIndexString") return saveIndexString;
  return std::nullopt;
}
