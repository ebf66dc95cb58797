#include "platform/pictures_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/log.h"

namespace platform {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The value of `XDG_PICTURES_DIR="$HOME/..."` or `="/..."` in user-dirs.dirs (the format
// xdg-user-dirs-update writes: one quoted value a line, $HOME the only variable allowed).
std::string FromUserDirs(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=";
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"') continue;
    const size_t end = value.find('"', 1);
    if (end == std::string::npos) continue;
    value = value.substr(1, end - 1);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

}  // namespace

std::string PicturesFolder() {
  if (std::string dir = Env("XDG_PICTURES_DIR"); !dir.empty()) return dir;
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  if (std::string dir = FromUserDirs(home); !dir.empty() && dir != home) return dir;
  // With no pictures folder set, xdg-user-dir answers the home itself; a folder of its own
  // is kinder to it.
  return home + "/Pictures";
}

std::string CreateNewFile(const std::string& folder, const std::string& stem, const std::string& extension) {
  for (int n = 1; n <= 100; ++n) {
    std::string path = folder + "/" + stem;
    if (n > 1)
      path += std::string("-") += std::to_string(n);  // g++ 12 trips a false -Wrestrict on "-" + string
    path += extension;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      Log::Error("CreateNewFile: cannot make " + path + ": " + std::strerror(errno));
      return {};
    }
  }
  Log::Error("CreateNewFile: every name for " + folder + "/" + stem + extension + " is taken");
  return {};
}

}  // namespace platform
