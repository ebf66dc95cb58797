// Script commands for moving through the scenes:
//   active-scene                     print the active scene's name
//   drag X0 Y0 X1 Y1 FRAMES          press at (X0, Y0), move to (X1, Y1) in FRAMES even steps
//                                    (one frame each), release there and run one more frame
//   gate pass|cancel                 passes or closes the parental gate that is showing
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Runs `words` when it is one of the commands above: answers false once the game quit,
// true otherwise; nullopt for any other command. Errors throw platform::ArgError.
std::optional<bool> ExecuteFlowCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
