#include "promo/more_games.h"

#include <algorithm>

#include "platform/args.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/image_download.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"

using namespace platform;

namespace {

const char* PhaseName(MoreGames::Phase p) {
  switch (p) {
    case MoreGames::Phase::Idle:
      return "idle";
    case MoreGames::Phase::Fetching:
      return "fetching";
    case MoreGames::Phase::DownloadingIcons:
      return "downloading";
    case MoreGames::Phase::Done:
      return "done";
    case MoreGames::Phase::FetchFailed:
      return "failed";
    case MoreGames::Phase::Unreadable:
      return "unreadable";
  }
  return "?";
}

// "N.REST" -> (N, REST); nullopt unless N is a number and REST follows a dot.
std::optional<std::pair<int, std::string_view>> IndexAndRest(std::string_view s) {
  const size_t dot = s.find('.');
  const auto index = ParseInt(s.substr(0, dot));
  if (!index) return std::nullopt;
  return std::pair{*index, dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1)};
}

template <class T>
const T* At(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

void MoreGames::Start() { StartCoroutine(GetGames()); }

Task MoreGames::GetGames() {
  phase_ = Phase::Fetching;
  // No host configured: the fetch is skipped (the settings log that once), as if it failed.
  const std::optional<std::string> url = ConfigHostUrl(kListPath);
  if (!url) {
    phase_ = Phase::FetchFailed;
    co_return;
  }
  // A GET sends no body, so chunked transfer encoding never applies (see http.h).
  const HttpRequestPtr request =
      co_await WaitForHttp{Http::Get(*url, BodyKind::Document, Schemes::HttpsOnly)};
  if (request->transportFailed()) {
    phase_ = Phase::FetchFailed;
    co_return;
  }
  // An HTTP error status is an answer like any other: its body is kept and read.
  textjson = request->body();
  std::optional<GameList> parsed = JsonHelper::FromJson<GameList>(textjson);
  if (!parsed) {  // not a JSON object: `game` keeps what it held
    phase_ = Phase::Unreadable;
    co_return;
  }
  game = std::move(*parsed);
  StartCoroutine(GetGamesIcones());
}

Task MoreGames::GetGamesIcones() {
  phase_ = Phase::DownloadingIcons;
  const size_t n = std::min({game.allgames.size(), img.size(), txt.size()});
  for (size_t i = 0; i < n; ++i) {
    currentSlot_ = static_cast<int>(i);
    Log::Info(kRecordTypeName);
    // A copy: its fields are read after the wait.
    const Game entry = game.allgames[i];
    const HttpRequestPtr request = co_await WaitForHttp{Http::Get(entry.IconUrl, BodyKind::Image)};
    // A transport failure or a status of 400 or more leaves the slot as it is; so does a
    // body that does not decode as an icon within the size limits (the decoder logs why),
    // rather than showing a blank texture in its place.
    TexturePtr texture = DecodeDownloadedImage(*request);
    if (!texture) continue;
    texture->filterMode = FilterMode::Bilinear;  // a new texture filters bilinearly; icons are scaled
    Log::Info(entry.IconUrl);
    if (RawImage* slot = img[i]) slot->SetTexture(std::move(texture));
    if (Text* label = txt[i]) label->text = entry.Name;
  }  // each finished request is dropped before the next starts
  currentSlot_ = -1;
  phase_ = Phase::Done;
}

void MoreGames::installGame(int i) {
  const Game* entry = At(game.allgames, i);
  if (!entry) return;
  // The address comes from the server: OpenUrl opens web addresses only, and logs a refusal.
  OpenUrl(entry->StoreUrl);
}

bool MoreGames::Invoke(std::string_view operation, const Args& args) {
  if (operation == "installGame") {
    ExpectArgs(args, 1);
    installGame(IntArg(args, 0));
    return true;
  }
  return false;
}

std::optional<std::string> MoreGames::GetField(std::string_view field) const {
  if (field == "phase") return PhaseName(phase_);
  if (field == "currentSlot") return std::to_string(currentSlot_);
  if (field == "textjson") return std::to_string(textjson.size()) + " bytes";
  if (field == "game.allgames") return std::to_string(game.allgames.size());
  if (field == "img") return std::to_string(img.size());
  if (field == "txt") return std::to_string(txt.size());
  auto sub = [&](std::string_view prefix) -> std::optional<std::pair<int, std::string_view>> {
    if (!field.starts_with(prefix)) return std::nullopt;
    return IndexAndRest(field.substr(prefix.size()));
  };
  if (auto e = sub("game.allgames.")) {
    const Game* g = At(game.allgames, e->first);
    if (!g) return "absent";
    if (e->second == "Name") return g->Name;
    if (e->second == "Description") return g->Description;
    if (e->second == "IconUrl") return g->IconUrl;
    if (e->second == "StoreUrl") return g->StoreUrl;
    return std::nullopt;
  }
  if (auto e = sub("img."); e && e->second.empty()) {
    RawImage* const* slot = At(img, e->first);
    if (!slot || !*slot) return "absent";
    const TexturePtr t = (*slot)->texture();
    if (!t) return "plain";
    return (t->name.empty() ? std::string("texture") : t->name) + " " + std::to_string(t->width()) + "x" +
           std::to_string(t->height());
  }
  if (auto e = sub("txt."); e && e->second.empty()) {
    Text* const* slot = At(txt, e->first);
    if (!slot || !*slot) return "absent";
    return (*slot)->text;
  }
  return std::nullopt;
}
