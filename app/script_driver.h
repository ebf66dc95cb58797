// Running the game: interactively in a window, or from a script of one command per line
// (docs/scripting.md). Every scripted frame advances the clock by exactly 1/60 s.
#pragma once

#include <iosfwd>
#include <string>

#include "app/command_line.h"

namespace app {

// Exit status: 0 done, 1 could not start (no display), 2 a script error.
int Run(const RunOptions& options);

// Runs script text on an engine that is already initialised (tests use this directly).
// Output of `get` and `prefs-get` goes to `out`, errors to `err`. Answers the exit status.
int RunScriptText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace app
