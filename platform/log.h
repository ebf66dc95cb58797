// The platform log: information-level lines to standard error and, once a file is set,
// appended to that file (the data directory's "coloring-book.log").
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  // A line is written as one line: control characters in it (a newline or an escape in a
  // file name, a URL or a server's reply) are written escaped, see Escaped().
  static void Info(std::string_view line);
  static void Error(std::string_view line);  // same sinks, "error" level tag

  // `text` with each control character spelled out: "\n", "\r", "\t", else "\xNN" (DEL
  // too). Other bytes, UTF-8 included, are kept.
  static std::string Escaped(std::string_view text);

  static void SetFile(const std::string& path);  // empty: no file
  static void SetQuiet(bool quiet);              // stops the stderr copy (tests)

  // Every line logged since the last ClearCaptured(), as written ("[info] text"), for
  // tests. Only the most recent lines are kept: at least the last kCaptureKeep.
  static const std::vector<std::string>& captured();
  static void ClearCaptured();
  static constexpr size_t kCaptureKeep = 9000, kCaptureLimit = 10000;

  // Calls `fn`; an exception it throws is logged as an error naming `what` and goes no
  // further. The frame loop wraps every behaviour callback this way.
  template <class F>
  static void Guarded(std::string_view what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      Error(std::string(what) + " threw: " + e.what());
    } catch (...) {
      Error(std::string(what) + " threw an unknown exception");
    }
  }
};

}  // namespace platform
