// The platform log: information-level lines to standard error and, once a file is set,
// appended to that file (the data directory's "coloring-book.log").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  static void Info(std::string_view line);
  static void Error(std::string_view line);  // same sinks, "error" level tag

  static void SetFile(const std::string& path);  // empty: no file
  static void SetQuiet(bool quiet);              // stops the stderr copy (tests)

  // Every line logged since the last ClearCaptured(), for tests.
  static const std::vector<std::string>& captured();
  static void ClearCaptured();
};

}  // namespace platform
