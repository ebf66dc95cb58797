// Opening web addresses (store pages, the maker's site) in the platform's browser or store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True for an absolute http or https address (scheme in any case, "://", a host) made only of
// printable ASCII: no spaces or control characters. Addresses from servers are checked with
// this before anything is done with them.
bool IsWebAddress(std::string_view url);

// Opens `url` with SDL_OpenURL (which starts the desktop's opener with an argument list,
// never a shell). Anything but a web address is refused and logged. Without a window
// (headless runs, tests) the address is only recorded. Answers whether it was accepted.
bool OpenUrl(const std::string& url);

// Every address accepted by OpenUrl since the start (or the last clear), in order.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

}  // namespace platform
