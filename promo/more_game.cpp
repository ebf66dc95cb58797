#include "promo/more_game.h"

#include "platform/args.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/image_download.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"
#include "platform/scene.h"
#include "shell/button_extension.h"

using namespace platform;

namespace {

// Icons become sprites of their whole texture, pivot at the bottom left, 10 pixels a unit:
// the region always equals the texture, so an icon keeps its full size and aspect.
SpritePtr IconSprite(const TexturePtr& texture) {
  return Sprite::Create(texture,
                        {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                        {0, 0}, 10);
}

// The games of a body that is one JSON array of objects, read as JsonHelper::GetArray reads
// them, from one parse. The reader takes an array element of another JSON type for an empty
// record, but a list of numbers or strings is no list of games: such a body gives no entries.
std::vector<MoreGame::Game> GamesIn(std::string_view text) {
  const auto doc = JsonDocument::Parse(text, {JsonHelper::kMaxBytes, JsonHelper::kMaxDepth});
  if (!doc || !doc->root().IsArray()) return {};
  for (size_t i = 0; i < doc->root().size(); ++i)
    if (!doc->root().At(i).IsObject()) return {};
  return JsonHelper::RecordsOf<MoreGame::Game>(doc->root());
}

const char* PhaseName(MoreGame::Phase p) {
  switch (p) {
    case MoreGame::Phase::Idle:
      return "idle";
    case MoreGame::Phase::CheckingHost:
      return "checking";
    case MoreGame::Phase::DownloadingIcons:
      return "downloading";
    case MoreGame::Phase::Built:
      return "built";
    case MoreGame::Phase::HostFailed:
      return "failed";
  }
  return "?";
}

}  // namespace

void MoreGame::Start() { StartCoroutine(GetGames()); }

Task MoreGame::GetGames() {
  phase_ = Phase::CheckingHost;
  // No host configured: nothing to check (the settings log that once), as if unreachable.
  const std::optional<std::string> url = PromoHostUrl(kListPath);
  if (!url) {
    phase_ = Phase::HostFailed;
    co_return;
  }
  // A GET sends no body, so chunked transfer encoding never applies (see http.h).
  const HttpRequestPtr request = co_await WaitForHttp{Http::Get(*url)};
  // Only a transport failure stops the run, silently; an HTTP error status is an answer.
  if (request->transportFailed()) {
    phase_ = Phase::HostFailed;
    co_return;
  }
  // The entries come from the same document: a JSON array of games. Any other body (an
  // error page, an object, a document past the size or depth caps) gives no entries.
  allGames = GamesIn(request->body());
  StartCoroutine(GetGamesIcones());
}

Task MoreGame::GetGamesIcones() {
  phase_ = Phase::DownloadingIcons;
  for (size_t i = 0; i < allGames.size(); ++i) {
    currentIcon_ = static_cast<int>(i);
    const HttpRequestPtr request = co_await WaitForHttp{Http::Get(allGames[i].IconUrl, BodyKind::Image)};
    // A transport failure, a status of 400 or more, and a body that is no decodable icon
    // within the size limits all show the default icon (the decoder logs which).
    TexturePtr texture = DecodeDownloadedImage(*request);
    if (texture) texture->filterMode = FilterMode::Bilinear;  // icons are shown smaller than they come
    allGames[i].Icon = texture ? IconSprite(texture) : defaultIcon;
  }  // each finished request is dropped before the next starts
  currentIcon_ = -1;
  DrawUI();
}

void MoreGame::DrawUI() {
  GameObject& self = gameObject();
  if (self.childCount() == 0) return;  // no template in the scene
  GameObject& item = *self.GetChild(0);
  for (size_t i = 0; i < allGames.size(); ++i) {
    GameObject& copy = SceneManager::Get().Instantiate(item, &self);
    copy.name = kItemPrefix + std::to_string(i);
    if (copy.childCount() > 0)
      if (auto* icon = copy.GetChild(0)->GetComponent<Image>()) icon->sprite = allGames[i].Icon;
    if (copy.childCount() > 1)
      if (auto* name = copy.GetChild(1)->GetComponent<Text>()) name->text = allGames[i].Name;
    if (copy.childCount() > 2)
      if (auto* description = copy.GetChild(2)->GetComponent<Text>())
        description->text = allGames[i].Description;
    if (auto* button = copy.GetComponent<Button>())
      ButtonExtension::AddEventListener<int>(*button, static_cast<int>(i), [this](int index) {
        if (clickGate) {
          clickGate([this, index] { ItemClicked(index); });
        } else {
          ItemClicked(index);
        }
      });
  }
  SceneManager::Get().Destroy(item);
  phase_ = Phase::Built;
}

void MoreGame::ItemClicked(int itemIndex) {
  if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= allGames.size()) return;
  const Game& game = allGames[static_cast<size_t>(itemIndex)];
  Log::Info("name " + game.Name);
  // The address comes from the server: OpenUrl opens web addresses only, and logs a refusal.
  OpenUrl(game.StoreUrl);
}

bool MoreGame::Invoke(std::string_view operation, const Args& args) {
  if (operation == "ItemClicked") {
    ExpectArgs(args, 1);
    ItemClicked(IntArg(args, 0));
    return true;
  }
  return false;
}

std::optional<std::string> MoreGame::GetField(std::string_view field) const {
  if (field == "phase") return PhaseName(phase_);
  if (field == "allGames") return std::to_string(allGames.size());
  if (field == "currentIcon") return std::to_string(currentIcon_);
  // allGames.N.FIELD
  constexpr std::string_view kPrefix = "allGames.";
  if (!field.starts_with(kPrefix)) return std::nullopt;
  field.remove_prefix(kPrefix.size());
  const size_t dot = field.find('.');
  const std::optional<int> index = ParseInt(field.substr(0, dot));
  if (!index || dot == std::string_view::npos) return std::nullopt;
  if (*index < 0 || static_cast<size_t>(*index) >= allGames.size()) return "absent";
  const Game& g = allGames[static_cast<size_t>(*index)];
  const std::string_view member = field.substr(dot + 1);
  if (member == "Name") return g.Name;
  if (member == "Description") return g.Description;
  if (member == "IconUrl") return g.IconUrl;
  if (member == "StoreUrl") return g.StoreUrl;
  if (member == "Icon") {
    if (!g.Icon) return "none";
    if (g.Icon == defaultIcon) return "default";
    return "downloaded " + std::to_string(g.Icon->texture->width()) + "x" +
           std::to_string(g.Icon->texture->height());
  }
  return std::nullopt;
}
