// Running the game: interactively in a window, or from a script of one command per line
// (docs/scripting.md). Every scripted frame advances the clock by exactly 1/60 s.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/net/net_settings.h"

namespace app {

struct RunOptions {
  bool headless = false;
  std::string script;  // empty: interactive
  int width = 1280, height = 720;
  std::string dataDir;                 // empty: the per-user data folder, or the script's data-dir
  std::string cacheDir;                // empty: the per-user cache folder
  bool help = false, version = false;  // --help, --version: print and exit
  platform::NetSettings net =
      platform::NetSettings::BuildDefaults();  // --config-host, --promo-host, --ca-file
};

// Parses the command line; on a bad one writes a message to `err` and answers false.
// --help or --version anywhere wins over everything else.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::ostream& err);

// Exit status: 0 done, 1 could not start (no display), 2 a script error.
int Run(const RunOptions& options);

// Runs script text on an engine that is already initialised (tests use this directly).
// Output of `get` and `prefs-get` goes to `out`, errors to `err`. Answers the exit status.
int RunScriptText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace app
