#include "platform/net/open_url.h"

#include <SDL2/SDL.h>

#include <cctype>

#include "platform/device.h"
#include "platform/log.h"

namespace platform {
namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> urls;
  return urls;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  // Store and site addresses are ASCII (anything else percent-encoded), and a few hundred
  // characters at most.
  if (url.empty() || url.size() > 4096) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  return rest < url.size() && url[rest] != '/';  // a host follows
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    std::string shown;  // control characters would garble the log line
    for (char c : url.substr(0, 200)) shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    Log::Error("OpenUrl: refused '" + shown + "': not an http or https address");
    return false;
  }
  Opened().push_back(url);
  Device* device = CurrentDevice();
  // Recorded only, and not logged: components log their own exact lines around a tap.
  if (!device || device->headless()) return true;
  if (SDL_OpenURL(url.c_str()) != 0) Log::Error("OpenUrl: " + url + ": " + SDL_GetError());
  return true;
}

const std::vector<std::string>& OpenedUrls() { return Opened(); }
void ClearOpenedUrls() { Opened().clear(); }

}  // namespace platform
