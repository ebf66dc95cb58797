// The game as a desktop program: its version, its --help text and the lines that open
// every log (what it runs on and where it keeps its files).
#pragma once

#include <iosfwd>

namespace app {

const char* Version();  // the project's version, e.g. "0.3.0"

// The --help text: every option with what it does and its default.
void PrintHelp(std::ostream& out);
// The two usage lines printed after a bad command line.
void PrintUsage(std::ostream& out);

// The first line of the log: the program and its version.
void LogVersion();
// After the device is made: the renderer, the sound device (or that the game runs silent),
// and the cache and asset folders. The data folder is logged when the store opens.
void LogRunningOn();

}  // namespace app
