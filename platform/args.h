// Reading the words of a scripted `call` or `set` (see Behaviour::Invoke).
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A finite number; "nan", "inf" and numbers past a float's range are refused. Script and
// server numbers become pixel positions and sizes through float-to-int conversions, for
// which a non-finite value is undefined.
inline std::optional<float> ParseFloat(std::string_view s) {
  try {
    size_t used = 0;
    float v = std::stof(std::string(s), &used);
    if (used != s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// "1"/"true" and "0"/"false".
inline std::optional<bool> ParseBool(std::string_view s) {
  if (s == "1" || s == "true") return true;
  if (s == "0" || s == "false") return false;
  return std::nullopt;
}

// A number as the driver prints it: up to six significant digits, no trailing zeros ("0.4").
inline std::string FloatText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// An error in the words of a scripted call; the driver reports it with the line number.
struct ArgError {
  std::string message;
};

inline int IntArg(const std::vector<std::string>& args, size_t i) {
  if (i >= args.size()) throw ArgError{"missing integer argument " + std::to_string(i + 1)};
  auto v = ParseInt(args[i]);
  if (!v) throw ArgError{"not an integer: '" + args[i] + "'"};
  return *v;
}

inline bool BoolArg(const std::vector<std::string>& args, size_t i) {
  if (i >= args.size()) throw ArgError{"missing boolean argument " + std::to_string(i + 1)};
  auto v = ParseBool(args[i]);
  if (!v) throw ArgError{"not a boolean (0, 1, true, false): '" + args[i] + "'"};
  return *v;
}

// The one reading of a number word of a script (the driver's commands and every component's
// `call` and `set`): a finite float, else an ArgError the driver reports as FILE:LINE.
inline float NumberWord(const std::string& word) {
  auto v = ParseFloat(word);
  if (!v) throw ArgError{"not a finite number: '" + word + "'"};
  return *v;
}

inline float FloatArg(const std::vector<std::string>& args, size_t i) {
  if (i >= args.size()) throw ArgError{"missing number argument " + std::to_string(i + 1)};
  return NumberWord(args[i]);
}

inline const std::string& StringArg(const std::vector<std::string>& args, size_t i) {
  if (i >= args.size()) throw ArgError{"missing text argument " + std::to_string(i + 1)};
  return args[i];
}

inline void ExpectArgs(const std::vector<std::string>& args, size_t count) {
  if (args.size() != count)
    throw ArgError{"expected " + std::to_string(count) + " arguments, got " + std::to_string(args.size())};
}

}  // namespace platform
