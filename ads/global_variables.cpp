#include "ads/global_variables.h"

#include "platform/args.h"
#include "platform/log.h"
#include "platform/net/http.h"
#include "platform/net/net_settings.h"

using namespace platform;

void GlobalVariables::Start() { StartCoroutine(GetGames()); }

Task GlobalVariables::GetGames() {
  // Without a configuration host the game plays on with empty units (ConfigHostUrl logs
  // that once).
  const std::optional<std::string> url = ConfigHostUrl(kDocumentPath);
  if (!url) co_return;
  HttpRequestPtr response = co_await WaitForHttp{Http::Get(*url, BodyKind::Document, Schemes::HttpsOnly)};
  if (response->transportFailed()) co_return;
  textjson = response->body();
  std::optional<GameList> parsed = JsonHelper::FromJson<GameList>(textjson);
  if (!parsed) co_return;  // an error page, or no JSON object: the statics stay
  game = std::move(*parsed);
  if (game.gameads.empty()) co_return;
  const GameAds& first = game.gameads[0];
  appid = first.idd;
  banner = first.bann;
  inter = first.intt;
  Log::Info("nae    :" + first.namee);
  Log::Info("appid  :" + first.idd);
  Log::Info("banner :" + first.bann);
  Log::Info("inter  :" + first.intt);
}

bool GlobalVariables::Invoke(std::string_view operation, const Args& args) {
  if (operation != "GetGames") return false;
  ExpectArgs(args, 0);
  StartCoroutine(GetGames());
  return true;
}

namespace {
// Quoted, so that an empty value and no value read differently; on one line.
std::string Shown(const std::optional<std::string>& v) {
  if (!v) return "null";
  std::string out = "\"";
  for (char c : *v) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  return out + "\"";
}
}  // namespace

std::optional<std::string> GlobalVariables::GetField(std::string_view field) const {
  if (field == "appid") return Shown(appid);
  if (field == "banner") return Shown(banner);
  if (field == "inter") return Shown(inter);
  if (field == "textjson") return Shown(textjson);
  if (field == "title") return title ? Shown(title->text) : "none";
  if (field == "game") {  // the entries' four fields, one entry after another
    std::string out = std::to_string(game.gameads.size());
    for (const GameAds& e : game.gameads)
      out.append(" ")
          .append(Shown(e.namee))
          .append(",")
          .append(Shown(e.idd))
          .append(",")
          .append(Shown(e.bann))
          .append(",")
          .append(Shown(e.intt));
    return out;
  }
  return std::nullopt;
}
