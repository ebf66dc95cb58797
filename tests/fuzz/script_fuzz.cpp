// The driver's reading of its input, fed arbitrary bytes: the script parser (lines, words,
// comments, and the number, integer and boolean words the commands read) and the command
// line parser (the same bytes split into arguments at NUL and newline). Nothing runs the
// game: both are pure functions. Each check traps on a broken promise of their interfaces.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/script_parse.h"
#include "platform/args.h"
#include "platform/net/open_url.h"

namespace {

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

void FuzzScript(std::string_view text) {
  const std::vector<app::ScriptLine> lines = app::ParseScript(text);
  int lastLine = 0;
  size_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  for (const app::ScriptLine& line : lines) {
    Check(line.number > lastLine && static_cast<size_t>(line.number) <= newlines + 1);
    lastLine = line.number;
    Check(!line.words.empty());
    for (const std::string& word : line.words) {
      Check(!word.empty() && word.find_first_of(" \t\r\n\v\f#") == std::string::npos);
      // Numbers: finite or refused, the same answer through both readings.
      const std::optional<float> number = platform::ParseFloat(word);
      Check(!number || std::isfinite(*number));
      try {
        const float v = platform::NumberWord(word);
        Check(number && (v == *number));
      } catch (const platform::ArgError& e) {
        Check(!number && !e.message.empty());
      }
      // Integers read back as they print.
      if (const std::optional<int> i = platform::ParseInt(word))
        Check(platform::ParseInt(std::to_string(*i)) == i);
      if (platform::ParseBool(word)) Check(word == "0" || word == "1" || word == "true" || word == "false");
    }
  }
}

void FuzzCommandLine(std::string_view text) {
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\0' || text[i] == '\n') {
      if (i > start || i < text.size()) args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  app::RunOptions options;
  std::ostringstream err;
  const bool ok = app::ParseCommandLine(args, options, err);
  if (!ok) {
    Check(!err.str().empty());  // a refusal always says why
    return;
  }
  if (options.help || options.version) return;
  Check(options.width >= 64 && options.width <= 8192 && options.height >= 64 && options.height <= 8192);
  Check(!options.headless || !options.script.empty());
  // A host given on the line is a web address (the build's defaults are not the line's).
  const platform::NetSettings defaults = platform::NetSettings::BuildDefaults();
  Check(options.net.configHost == defaults.configHost || platform::IsWebAddress(options.net.configHost));
  Check(options.net.promoHost == defaults.promoHost || platform::IsWebAddress(options.net.promoHost));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzScript(text);
  FuzzCommandLine(text);
  return 0;
}
