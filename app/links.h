// Web addresses the menus open. An empty address hides the button that would open it.
#pragma once

namespace app {

// The privacy policy, opened by the home screen's settings panel (LoadSceneManager::privacy).
// Set it to the maker's https page before a release; only http and https addresses open.
inline constexpr const char* kPrivacyUrl = "";

}  // namespace app
