/*
 * Formats a message as one tagged line and sends it to up to three places: standard error, a log
 * file and an in-memory list. Info and Error both go through Write, which escapes the text first
 * and then holds one mutex while it writes. SetFile, SetQuiet and ClearCaptured change the same
 * shared state under that mutex.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string filePath;
  bool quiet = false;
  std::vector<std::string> captured;
};

LogState& State() {
  // Never destroyed: destructors of other statics may still log at exit.
  static LogState* state = new LogState;
  return *state;
}

void Write(std::string_view tag, std::string_view text) {
  LogState& s = State();
  std::string line;
  line.reserve(tag.size() + text.size() + 3);
  line.append("[").append(tag).append("] ").append(Log::Escaped(text));
  std::lock_guard lock(s.mutex);
  if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
  if (s.file) {
    // Flushed each line: the log is read after crashes.
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);
  }
  // At 10000 held lines the oldest go and 8999 stay, so the push below makes 9000. Trimming in
  // batches avoids shifting the whole vector on each new line.
  if (s.captured.size() >= Log::kCaptureLimit)
    s.captured.erase(s.captured.begin(), s.captured.end() - (Log::kCaptureKeep - 1));
  s.captured.push_back(std::move(line));
}

}  // namespace

std::string Log::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up pass the range test instead of comparing as
    // negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out.push_back(ch);
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else {
      static const char kHex[] = "0123456789abcdef";
      // High nibble first: 0x1B becomes \x1b.
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

void Log::Info(std::string_view line) { Write("info", line); }
void Log::Error(std::string_view line) { Write("error", line); }

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::string failed;
  {
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath = path;
    if (!path.empty()) {
      s.file = std::fopen(path.c_str(), "a");
      if (!s.file) failed = path;
    }
  }
  // Logged only after the lock is released, because Write takes the same non-recursive mutex and
  // would deadlock.
  if (!failed.empty()) Error("Log file '" + failed + "' couldn't be opened");
}

void Log::SetQuiet(bool quiet) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

const std::vector<std::string>& Log::captured() { return State().captured; }

void Log::ClearCaptured() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

}  // namespace platform
