// The remote advertising configuration: when its scene starts, GetGames fetches
// "/moregames/txtmanager.json" from the configuration host and copies the first entry's
// identifiers into the process-wide statics, which the ad manager reads at each request.
// Nothing is stored: every run starts empty and fetches again.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/net/json_reader.h"
#include "platform/object.h"
#include "platform/ui.h"

class GlobalVariables : public platform::Behaviour {
 public:
  // The configuration document, by exact field name.
  struct GameAds {
    std::string namee, idd, bann, intt;
    static auto JsonFields() {
      using platform::Field;
      using platform::RemoteText;
      // A cut identifier would name another unit: one over the cap is refused (left empty).
      return std::tuple{Field("namee", &GameAds::namee, RemoteText::Name),
                        Field("idd", &GameAds::idd, RemoteText::Identifier),
                        Field("bann", &GameAds::bann, RemoteText::Identifier),
                        Field("intt", &GameAds::intt, RemoteText::Identifier)};
    }
  };
  struct GameList {
    std::vector<GameAds> gameads;
    static auto JsonFields() { return std::tuple{platform::Field("gameads", &GameList::gameads)}; }
  };

  static constexpr const char* kDocumentPath = "/moregames/txtmanager.json";

  platform::Text* title = nullptr;  // set by the scene; the fetch leaves it alone
  std::string textjson;             // the body of the last response
  GameList game;                    // the last parsed document

  // From the first entry of the last document that had one; no value until then (readers
  // take that as "").
  static inline std::optional<std::string> appid, banner, inter;

  void Start() override;
  // The fetch task: one request, no retry. A transport failure changes nothing; an HTTP
  // error status is an answer like any other, its body parsed as the document.
  platform::Task GetGames();

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
};
