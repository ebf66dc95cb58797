#include "platform/net/net_settings.h"

#include "platform/log.h"
#include "platform/net/http.h"

#ifndef COLORING_CONFIG_HOST
#define COLORING_CONFIG_HOST ""
#endif
#ifndef COLORING_PROMO_HOST
#define COLORING_PROMO_HOST ""
#endif

namespace platform {
namespace {

struct Current {
  NetSettings settings = NetSettings::BuildDefaults();
  bool configMissingLogged = false, promoMissingLogged = false;
};

Current& C() {
  static Current current;
  return current;
}

std::optional<std::string> Join(const std::string& host, std::string_view path, bool& logged,
                                const char* what) {
  if (host.empty()) {
    if (!logged) Log::Info(std::string("No ") + what + " host is set; its fetches are skipped");
    logged = true;
    return std::nullopt;
  }
  std::string base = host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(path);
}

}  // namespace

NetSettings NetSettings::BuildDefaults() { return {COLORING_CONFIG_HOST, COLORING_PROMO_HOST, ""}; }

const NetSettings& CurrentNetSettings() { return C().settings; }

void ApplyNetSettings(const NetSettings& settings) {
  Current& c = C();
  c.settings = settings;
  c.configMissingLogged = c.promoMissingLogged = false;
  Http::SetExtraCaFile(settings.caFile);
}

std::optional<std::string> ConfigHostUrl(std::string_view path) {
  Current& c = C();
  return Join(c.settings.configHost, path, c.configMissingLogged, "configuration");
}

std::optional<std::string> PromoHostUrl(std::string_view path) {
  Current& c = C();
  return Join(c.settings.promoHost, path, c.promoMissingLogged, "promotion");
}

}  // namespace platform
