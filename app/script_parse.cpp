/*
 * Cuts script text into lines, drops comments and splits the rest into words, consuming the view
 * from the front.
 */
#include "app/script_parse.h"

namespace app {
namespace {

// The white space of the "C" locale, which the driver's words were always split on.
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }

}  // namespace

std::vector<ScriptLine> ParseScript(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines are dropped, so numbers match the text.
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline must empty the view; npos + 1 would wrap to 0 and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = line.substr(0, line.find('#'));
    ScriptLine parsed{number, {}};
    for (size_t i = 0; i < line.size();) {
      if (Space(line[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < line.size() && !Space(line[j])) ++j;
      parsed.words.emplace_back(line.substr(i, j - i));
      i = j;
    }
    if (!parsed.words.empty()) lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace app
