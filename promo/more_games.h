// The "more games" panel: a fixed number of slots laid out in the scene, each an icon (a
// RawImage in img) and a name (a Text in txt), filled from a list of games downloaded from
// the configuration host. Buttons of the scene call installGame(i) to open game i's store page.
//
// Run, once per start of the component:
//   Start -> GetGames: fetch the panel document over HTTPS. A transport failure (or no host
//            set) ends the run silently: no slot changes and installGame does nothing. Any
//            completed response, an HTTP error status too, is kept in textjson; a body that
//            is a JSON object becomes `game`, any other leaves `game` as it was.
//         -> GetGamesIcones: for slot i = 0 .. n-1 (n: the fewest of entries, img and txt),
//            one icon download at a time; a good icon fills img[i] and txt[i], a failed one
//            leaves the slot as the scene shows it.
// The slots' widgets must live as long as the component (the panel holds both).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/net/json_reader.h"
#include "platform/object.h"
#include "platform/raw_image.h"
#include "platform/ui.h"

class MoreGames : public platform::Behaviour {
 public:
  struct Game {
    std::string Name;
    std::string Description;   // read, not shown
    platform::SpritePtr Icon;  // not filled from the document, not used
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
  struct GameList {
    std::vector<Game> allgames;
    static auto JsonFields() { return std::tuple{platform::Field("allgames", &GameList::allgames)}; }
  };

  // The document on the configuration host, fetched over HTTPS.
  static constexpr const char* kListPath = "/moregames/moregame.json";
  // Written before each icon request: the entry record's type name, panel + record.
  static constexpr const char* kRecordTypeName = "MoreGames+Game";

  std::vector<platform::RawImage*> img;  // set in the scene: slot i's icon
  std::vector<platform::Text*> txt;      // set in the scene: slot i's name
  std::string textjson;                  // body of the last downloaded document
  GameList game;                         // the last parsed document

  void Start() override;

  platform::Task GetGames();
  platform::Task GetGamesIcones();
  // Opens entry i's StoreUrl (any entry of the document, shown or not); nothing without one.
  void installGame(int i);

  // Scripted access: `get MoreGames.FIELD` (textjson: its size in bytes, game.allgames,
  // game.allgames.N.Name|Description|IconUrl|StoreUrl, img, img.N, txt, txt.N, phase,
  // currentSlot) and `call installGame N`.
  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

  // Unreadable: a document arrived that is not a JSON object (an error page, say).
  enum class Phase { Idle, Fetching, DownloadingIcons, Done, FetchFailed, Unreadable };
  Phase phase() const { return phase_; }
  int currentSlot() const { return currentSlot_; }  // the slot whose icon is downloading, -1 if none

 private:
  Phase phase_ = Phase::Idle;
  int currentSlot_ = -1;
};
