// Where the game fetches its remote documents, and which extra certificates it trusts.
// Defaults come from the build (CMake cache variables COLORING_CONFIG_HOST and
// COLORING_PROMO_HOST, empty unless set); the command line overrides them (--config-host,
// --promo-host, --ca-file).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct NetSettings {
  std::string configHost;  // base address with scheme, e.g. "https://config.example.org"
  std::string promoHost;   // the same for the promotion host (plain HTTP by design)
  std::string caFile;      // PEM certificates trusted besides the system's; empty: none

  static NetSettings BuildDefaults();
};

const NetSettings& CurrentNetSettings();
// Stores the settings and hands the CA file to Http. Call before the first fetch.
void ApplyNetSettings(const NetSettings& settings);

// The address of `path` (starting with '/') on the configuration or promotion host. With no
// host set the caller skips its fetch: this answers nullopt and logs that once per host. A
// configuration host that is not an https address counts as none (logged once, saying so);
// its documents are fetched with Schemes::HttpsOnly, so no redirect leaves https either.
std::optional<std::string> ConfigHostUrl(std::string_view path);
std::optional<std::string> PromoHostUrl(std::string_view path);

}  // namespace platform
