// The game's command line, read without starting anything: a pure function of the words,
// so that tests and the fuzz harness call it alone.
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

// Parses the command line (without the program's name); on a bad one writes a message to
// `err` and answers false. --help or --version anywhere wins over everything else.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::ostream& err);

}  // namespace app
