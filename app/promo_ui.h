// The cross-promotion parts of the scenes: the list of the maker's games at the end of the
// sheet grid ("LevelScene") and the slots of the home screen's "more games" panel.
//
// Both show a stand-in game (the promo icon, "More games soon") until real entries arrive,
// so that a game with no promotion host set, or offline, looks finished rather than broken.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/raw_image.h"
#include "platform/ui.h"

class MoreGame;
class MoreGames;

namespace app {

// Fills `section` (the room the sheet grid keeps after its last column, a child of the
// grid's scroll content) with a heading and the list "MoreGameList" (a MoreGame) whose
// template item "MoreGameItem" stands in until the list is built.
void BuildMoreGameList(platform::GameObject& section, bool portrait);

// Fills `content` (inside the home screen's "more games" panel) with a MoreGames panel of
// four slots "MoreGamesSlot0".."MoreGamesSlot3", each a button that opens its game.
MoreGames& BuildMoreGamesPanel(platform::GameObject& content);

// Lays the list's items out in columns from the top left, after each frame's tasks (so
// items built in a frame are placed before it is drawn). When they need more columns than
// the section has, the section and the grid's content grow to the right. While the list
// holds nothing, `emptyHint` shows.
class PromoListLayout : public platform::Behaviour {
 public:
  platform::UiRect* section = nullptr;  // grows with the columns
  platform::UiRect* content = nullptr;  // the scroll content holding the section
  platform::GameObject* emptyHint = nullptr;
  platform::Vec2 itemSize{300, 100};
  float rowPitch = 112, columnPitch = 320;
  float listHeight = 350;  // reference pixels of the list's own rectangle
  int rowsPerColumn = 3;

  void LateUpdate() override;

 private:
  bool measured_ = false;
  float baseSectionWidth_ = 0, baseSectionX_ = 0, baseContentWidth_ = 0;
  int columns_ = 1;
};

// The panel's line under its heading: an invitation once a slot shows a game, a friendly
// "coming soon" while none does (no host, offline, or nothing arrived yet).
class PromoPanelHint : public platform::Behaviour {
 public:
  MoreGames* panel = nullptr;
  platform::Text* hint = nullptr;
  platform::TexturePtr placeholder;            // what an unfilled slot shows
  platform::GameObject* comingSoon = nullptr;  // the one card shown while no slot has a game
  void Update() override;
};

}  // namespace app
