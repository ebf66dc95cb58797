// The list of the maker's other games: one item per game with a downloaded icon, its name
// and a description; tapping an item opens the game's store page.
//
// Run, once per start of the component:
//   Start -> GetGames: fetch the promotion-list document from the promotion host. A
//            transport failure (or no host set) ends the run: the list stays as the scene
//            shows it, template included. Any completed response, an HTTP error status
//            too, goes on; its body, when it is a JSON array of games, fills allGames.
//         -> GetGamesIcones: download the icons one after the other (defaultIcon for each
//            that fails), then DrawUI: one copy of the template per game, then the
//            template is destroyed.
//
// The template is the first child of the component's object: a Button on its root and
// three children in order, an Image (icon), a Text (name) and a Text (description). The
// copies are named "MoreGameItem0", "MoreGameItem1", ... and follow the existing children.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/net/json_reader.h"
#include "platform/object.h"
#include "platform/ui.h"

class MoreGame : public platform::Behaviour {
 public:
  // One game of the list. The document's entries fill the text fields; Icon is set by the
  // icon download.
  struct Game {
    std::string Name;
    std::string Description;
    platform::SpritePtr Icon;
    std::string IconUrl;
    std::string StoreUrl;
    static auto JsonFields() {
      using platform::Field;
      using platform::RemoteText;
      return std::tuple{Field("Name", &Game::Name, RemoteText::Name),
                        Field("Description", &Game::Description, RemoteText::Description),
                        Field("IconUrl", &Game::IconUrl, RemoteText::Url),
                        Field("StoreUrl", &Game::StoreUrl, RemoteText::Url)};
    }
  };

  // The document on the promotion host, fetched over plain HTTP.
  static constexpr const char* kListPath = "/Vandok/Coloring/Quab.js";

  platform::SpritePtr defaultIcon;  // set in the scene: shown for every icon that fails
  // Set in the scene: what stands between a tap on an item and ItemClicked (a grown-up's
  // check); it calls the function it is given once the tap may go on. Unset: straight on.
  std::function<void(std::function<void()>)> clickGate;

  void Start() override;

  platform::Task GetGames();
  platform::Task GetGamesIcones();
  void DrawUI();
  // Logs "name " + the entry's Name and opens its StoreUrl; an index with no entry does nothing.
  void ItemClicked(int itemIndex);

  enum class Phase { Idle, CheckingHost, DownloadingIcons, Built, HostFailed };
  Phase phase() const { return phase_; }
  const std::vector<Game>& games() const { return allGames; }
  int currentIcon() const { return currentIcon_; }  // the icon being downloaded, -1 if none

  // Scripted access: `get MoreGame.FIELD` (phase, allGames, currentIcon,
  // allGames.N.Name|Description|IconUrl|StoreUrl|Icon) and `call ItemClicked N`.
  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

  static constexpr const char* kItemPrefix = "MoreGameItem";

 private:
  std::vector<Game> allGames;  // internal: filled from the fetched document only
  Phase phase_ = Phase::Idle;
  int currentIcon_ = -1;
};
