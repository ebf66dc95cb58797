// Script commands for moving between scenes and scrolling lists:
//   active-scene                  print the active scene's name
//   drag X0 Y0 X1 Y1 FRAMES       press at (X0, Y0), move in even steps to (X1, Y1) over FRAMES
//                                 frames, release there and run one more frame
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// As ExecuteUiCommand (app/script_ui.h): false once the game quit, true otherwise, nullopt
// for any other command. Errors throw platform::ArgError.
std::optional<bool> ExecuteNavCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
