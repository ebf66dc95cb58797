// Script commands that read and drive the ads:
//   ads                     print each format's state and last unit, the house games and the
//                           configuration's statics
//   ads load FORMAT UNIT    load an ad of FORMAT (banner, interstitial, rewarded, app-open)
//                           for UNIT ("" for the empty unit), held by the driver
//   ads show FORMAT         show the driver's ad of FORMAT
//   ads advance-clock S     move the placement rules' clock S seconds forward
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Runs `words` when it is one of the commands above (answers true); nullopt for any other
// command. Errors throw platform::ArgError.
std::optional<bool> ExecuteAdsCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
