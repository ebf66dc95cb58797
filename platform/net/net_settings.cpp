/*
 * Keeps one process-wide set of network settings and builds fetch addresses from it. The settings
 * start from the build's macros and are replaced whole when new ones are applied. Both address
 * builders end in the same join step, but the configuration host must first pass an https check. A
 * nullopt answer means the caller has no address to fetch.
 */
#include "platform/net/net_settings.h"

#include <cctype>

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

// Built on first use, so the build defaults are in force even before any settings are applied.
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
  // Clearing the flags lets a problem with the new hosts be logged once more.
  c.configMissingLogged = c.promoMissingLogged = false;
  Http::SetExtraCaFile(settings.caFile);
}

bool IsHttpsAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  // The bare scheme, 8 characters, is refused too: something must follow it.
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  return true;
}

std::optional<std::string> ConfigHostUrl(std::string_view path) {
  Current& c = C();
  // The configuration names the ad units and the games a child may be sent to: it is fetched
  // over HTTPS only, and a host given as plain http is not used at all.
  if (!c.settings.configHost.empty() && !IsHttpsAddress(c.settings.configHost)) {
    if (!c.configMissingLogged)
      Log::Info("The configuration host " + c.settings.configHost + " is not https; its fetches are skipped");
    // Join uses this same flag for an empty host, so either problem is logged once per applied
    // settings.
    c.configMissingLogged = true;
    return std::nullopt;
  }
  return Join(c.settings.configHost, path, c.configMissingLogged, "configuration");
}

std::optional<std::string> PromoHostUrl(std::string_view path) {
  Current& c = C();
  return Join(c.settings.promoHost, path, c.promoMissingLogged, "promotion");
}

}  // namespace platform
