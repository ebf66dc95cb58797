// Reading a driver script into its command lines, without running anything (the driver
// runs them; tests and the fuzz harness read scripts alone). See docs/scripting.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// One command of a script: its words, and the number of the line it stands on (from 1).
struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;  // never empty; no word holds white space or '#'
};

// The script's commands in order: lines end at '\n'; '#' starts a comment that runs to the
// end of its line; words are separated by white space (space, tab, '\r', '\v', '\f'); lines
// with no words are skipped. Any text is a script: reading cannot fail, running may.
std::vector<ScriptLine> ParseScript(std::string_view text);

}  // namespace app
