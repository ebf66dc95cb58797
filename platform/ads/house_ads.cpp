// The house ads' catalogue: the maker's games from the promotion panel document, fetched once
// a session from the configuration host, and their icons, one at a time.
#include "platform/ads/ad_runtime.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/image_download.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"
#include "platform/time.h"

namespace platform::ads {
namespace {

// A failed fetch (no network at start) may run again once this much later, on a new load.
constexpr double kCatalogueRetrySeconds = 60;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

void Fail(Runtime& rt, const std::string& reason) {
  rt.catalogueState = "failed";
  rt.catalogueError = reason;
  rt.catalogueRetryAt = Time::unscaledTime() + kCatalogueRetrySeconds;
  Log::Info("House ads: no games (" + reason + ")");
}

}  // namespace

AdsHost::~AdsHost() {
  Runtime& rt = Runtime::Get();
  if (rt.host == this) rt.HostGone();
}

void AdsHost::StartCatalogue() {
  Runtime& rt = Runtime::Get();
  rt.catalogueState = "fetching";
  rt.catalogueError.clear();
  StartCoroutine(FetchCatalogue());
}

Task AdsHost::FetchCatalogue() {
  Runtime& rt = Runtime::Get();
  const std::optional<std::string> url = ConfigHostUrl(kHouseGamesPath);
  if (!url) {
    Fail(rt, "no configuration host is set");
    rt.catalogueRetryAt = -1;  // it will not appear later in this run
    co_return;
  }
  HttpRequestPtr r = co_await WaitForHttp{Http::Get(*url, BodyKind::Document, Schemes::HttpsOnly)};
  if (r->transportFailed()) {
    Fail(rt, r->error());
    co_return;
  }
  if (r->status() >= 400) {  // an error page is no game list
    Fail(rt, "HTTP status " + std::to_string(r->status()));
    co_return;
  }
  std::optional<HouseGameList> list = JsonHelper::FromJson<HouseGameList>(r->body());
  if (!list) {
    Fail(rt, "the game list is not a JSON object");
    co_return;
  }
  rt.games.clear();
  for (HouseGame& g : list->allgames) {
    // The reader cut the name to kMaxNameChars and refused over-long addresses.
    if (Blank(g.Name)) continue;  // nothing to show
    rt.games.push_back(std::move(g));
    if (rt.games.size() == kMaxHouseGames) break;
  }
  rt.icons.assign(rt.games.size(), nullptr);
  rt.catalogueState = "ready";
  Log::Info("House ads: " + std::to_string(rt.games.size()) + " games");
  // Loads complete now; the icons fill in as they come (cards show the name's first letter
  // meanwhile). Indices stay valid: the list only changes in a new session.
  for (size_t i = 0; i < rt.games.size(); ++i) {
    if (!IsWebAddress(rt.games[i].IconUrl)) continue;
    HttpRequestPtr icon = co_await WaitForHttp{Http::Get(rt.games[i].IconUrl, BodyKind::Image)};
    if (i < rt.icons.size()) rt.icons[i] = DecodeDownloadedImage(*icon);  // logs a failure itself
  }
}

}  // namespace platform::ads
