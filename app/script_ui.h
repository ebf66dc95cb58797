// Script commands that work the interface as a player would, and read what it shows:
//   click NAME              press and release the pointer on a widget (or world object)
//   ui NAME                 print a widget's state
//   key CHORD               press a key, e.g. ctrl+z, ctrl+shift+z, ], escape
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Runs `words` when it is one of the commands above: answers false once the game quit,
// true otherwise; nullopt for any other command. Errors throw platform::ArgError.
std::optional<bool> ExecuteUiCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
