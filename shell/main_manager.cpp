/*
 * Keeps the tool panels exclusive by setting all three on each valid menu choice, so no record of
 * the open one is needed. The painting flag lives in the preferences rather than in a member, and
 * Start passes it through the same method the menu button uses.
 */
#include "shell/main_manager.h"

#include "platform/args.h"
#include "platform/preferences.h"
#include "shell/music_controller.h"

using namespace platform;

namespace {

void Show(GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

}  // namespace

void MainManager::Start() { OnMenuButtonClicked(Preferences::GetInt(prefkeys::kIsPainting, 0) == 1); }

void MainManager::OnMenuButtonClicked(bool isPainting) {
  Preferences::SetInt(prefkeys::kIsPainting, isPainting ? 1 : 0);
  Preferences::Save();
}

void MainManager::OpenMenu(int Number) {
  if (Number < 1 || Number > 6) return;
  // Each panel is compared with the number: 2 shows the stickers and hides the other two, while 5
  // matches none and hides all three.
  Show(PatternPanel, Number == 1);
  Show(StickerPanel, Number == 2);
  Show(ColorPanel, Number == 3);
}

void MainManager::PlaySoundClick() {
  // Every scene carries a controller; without one (a bare test scene) the click is silent.
  if (MusicController::USE) MusicController::USE->PlaySound(MusicController::USE->clickSound);
}

bool MainManager::Invoke(std::string_view operation, const Args& args) {
  if (operation == "OpenMenu") {
    ExpectArgs(args, 1);
    OpenMenu(IntArg(args, 0));
  } else if (operation == "OnMenuButtonClicked") {
    ExpectArgs(args, 1);
    OnMenuButtonClicked(BoolArg(args, 0));
  } else if (operation == "PlaySoundClick") {
    ExpectArgs(args, 0);
    PlaySoundClick();
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> MainManager::GetField(std::string_view field) const {
  const GameObject* panel = field == "PatternPanel"   ? PatternPanel
                            : field == "StickerPanel" ? StickerPanel
                            : field == "ColorPanel"   ? ColorPanel
                                                      : nullptr;
  // A panel the scene left unset gives the same answer as an unknown field name.
  if (!panel) return std::nullopt;
  return std::string(panel->activeSelf() ? "shown" : "hidden");
}
